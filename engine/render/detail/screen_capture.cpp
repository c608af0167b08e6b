/*
 * Reads a render texture into a Texture2D, and writes a Texture2D to disk as a PNG. The steps are
 * separate: a caller can check the result of Read before handing the picture to SavePng.
 */
#include "engine/render/detail/screen_capture.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/math/rect.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"

namespace engine::render::detail {

bool ScreenCapture::Read(RenderTexture& screen, Texture2D& out) {
  out.Reinitialize(screen.Width(), screen.Height(), TextureFormat::RGB24);
  // ReadPixels takes its pixels from the active render texture, so the screen is made active for
  // the call and the previous one is put back even when reading fails.
  RenderTexture* previous = RenderTexture::Active();
  RenderTexture::SetActive(&screen);
  bool ok = out.ReadPixels(Rect(0, 0, static_cast<float>(out.Width()), static_cast<float>(out.Height())), 0, 0);
  RenderTexture::SetActive(previous);
  return ok;
}

bool ScreenCapture::SavePng(const Texture2D& picture, const std::string& path, std::string& error) {
  std::vector<uint8_t> png = picture.EncodeToPNG();
  if (png.empty()) {
    error = "PNG encoding failed";
    return false;
  }
  // A screenshot goes only into a folder that exists (a mistyped path makes no folders);
  // the file is replaced through the storage module's one atomic writer.
  std::filesystem::path target(path);
  // With an error code is_directory returns false instead of throwing, so a folder that cannot be
  // queried is refused too. A bare name such as shot.png has no parent path and skips the check.
  std::error_code ignored;
  if (target.has_parent_path() && !std::filesystem::is_directory(target.parent_path(), ignored)) {
    error = "cannot write " + path + ": the folder " + target.parent_path().string() +
            " does not exist (make it first)";
    return false;
  }
  std::string_view content(reinterpret_cast<const char*>(png.data()), png.size());
  FileError result = AtomicFile::Write(path, content);
  if (result == FileError::None) return true;
  error = "cannot write " + path + ": " + FileErrorName(result);
  return false;
}

}  // namespace engine::render::detail
