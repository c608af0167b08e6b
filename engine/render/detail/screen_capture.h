// Internal to engine/render: what the screen target shows, read back into a texture
// (RGB24) and written as a PNG file, replaced atomically (missing folders are made).
#pragma once

#include <string>

namespace engine {
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace engine::render::detail {

class ScreenCapture {
 public:
  // The resolved screen's pixels into out (resized to the screen); false when the read
  // fails. The context must be current.
  static bool Read(RenderTexture& screen, Texture2D& out);
  // The picture as PNG at path; false with the reason in error.
  static bool SavePng(const Texture2D& picture, const std::string& path, std::string& error);
};

}  // namespace engine::render::detail
