// engine/vector: SVG text -> SceneInfo. Built on pugixml for the XML; path data,
// transforms, colours and CSS are our own. See docs/vector.md for the element mapping.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector/scene.h"

namespace engine::vector {

struct ParseResult {
  std::optional<SceneInfo> scene;    // absent when the document cannot be read at all
  std::string error;                 // one line saying why, when scene is absent
  std::vector<std::string> warnings; // skipped elements, bad path data, unknown features
};

class SvgParser {
 public:
  // Fails only for document-level problems (not XML, no svg root, too large a tree);
  // a bad element is dropped or kept best-effort with a warning, as browsers do.
  static ParseResult Parse(std::string_view text);
  // As Parse, without its error line: for a caller that reports the failure itself.
  static ParseResult ParseQuietly(std::string_view text);
};

}  // namespace engine::vector
