#pragma once

#include <string>
#include <string_view>

// Looks at an SVG file before the maker reads it and refuses what a picture to colour
// never needs and an outside file may use against the game: scripts and event
// handlers, embedded web content, references to other files or addresses (images,
// uses, style sheets, url() outside the file), entity declarations (entity expansion),
// and files too large to be a drawing. The reason is one line for the player.
class SvgScreening {
 public:
  static constexpr size_t kMaxBytes = 16u * 1024u * 1024u;
  static bool LooksLikeSvg(std::string_view text);
  // Empty when the file may be read; otherwise why not.
  static std::string Refusal(std::string_view text);
};
