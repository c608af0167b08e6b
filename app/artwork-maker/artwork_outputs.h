// Writes an artwork's files in the catalogue folder layout: svg/NAME.svg,
// pictures/NAME.png (the uncoloured preview: line art on white), thumbs/NAME.png
// (the coloured picture, small) and, on request, the catalogue record NAME.json.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/artwork-maker/artwork_document.h"

namespace artwork {

struct ArtworkFiles {
  std::string svg, picture, thumb;  // references relative to the folder ("svg/NAME.svg")
};

class ArtworkOutputs {
 public:
  static constexpr int kPreviewSize = 256;
  static constexpr int kThumbSize = 128;
  // The uncoloured picture draws its line art as the game draws it in the previews it
  // renders of works in progress (strokes 1.5 times as wide), so a started artwork's
  // cell looks like its unstarted neighbours.
  static constexpr double kPreviewLineScale = 1.5;

  // Letters, digits, '.', '_' and '-' only, not starting with a dot, at most 100
  // characters; empty when nothing usable is left.
  static std::string SafeName(const std::string& wanted);
  // Writes the SVG and both pictures under folder; nothing on failure, with error set.
  static std::optional<ArtworkFiles> Write(const ArtworkDocument& document, const std::string& folder,
                                           const std::string& name, std::string& error);
  static bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, bool grey = false);
  // A picture file (PNG or JPEG) as a 512 x 512 PNG data address for a special artwork.
  static std::optional<std::string> PictureDataAddress(const std::string& path, std::string& error);
};

}  // namespace artwork
