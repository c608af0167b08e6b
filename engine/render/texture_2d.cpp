/*
 * Holds a picture as bytes in memory and mirrors it into a GL texture. Pixel setters change the
 * memory copy; Apply() marks it dirty and BindableTexture() uploads it, at once if a context is
 * current and otherwise on first use in one. After ReleasePixelsAfterUpload() the GL texture is
 * the sole copy, and code that needs the bytes calls RestorePixels() first to read them back.
 * ReadPixels() fills the memory copy from a render target or the screen, so it too needs an
 * Apply() before the result is drawn.
 */
#include "engine/render/texture_2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/detail/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/core/screen.h"

namespace engine {
namespace {

// Channels are one byte each, so this is also the bytes per pixel. The last return covers values
// outside the enum.
int ChannelsOf(TextureFormat format) {
  switch (format) {
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32: return 4;
    case TextureFormat::Alpha8: return 1;
  }
  return 4;
}

// Clamps before scaling, so 2.0 gives 255, and rounds to nearest: 0.5 becomes 127.5 and then 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Texture2D::Texture2D(int w, int h, TextureFormat f) : format(f) { Reinitialize(w, h, f); }

Texture2D::~Texture2D() {
  // In another context the same number may name someone else's texture, so it is deleted only in
  // the one that made it.
  if (glTexture && contextId == GLContext::CurrentId()) glDeleteTextures(1, &glTexture);
}

std::shared_ptr<Texture2D> Texture2D::Create(int w, int h, TextureFormat f) {
  return std::make_shared<Texture2D>(w, h, f);
}

std::shared_ptr<Texture2D> Texture2D::White() {
  auto white = Create(1, 1, TextureFormat::RGBA32);
  white->Fill(Color::White());
  white->SetName("White");
  white->Apply();
  return white;
}

int Texture2D::BytesPerPixel() const { return ChannelsOf(format); }

void Texture2D::Reinitialize(int newWidth, int newHeight, TextureFormat newFormat) {
  MarkContentChanged();
  width = std::clamp(newWidth, 1, 16384);
  height = std::clamp(newHeight, 1, 16384);
  format = newFormat;
  // Cleared without a read-back, since the old contents are thrown away anyway.
  pixelsReleased = false;
  pixels.assign(static_cast<size_t>(width) * height * ChannelsOf(format), 0);
  gpuDirty = true;
}

Color Texture2D::GetPixel(int x, int y) const {
  // Coordinates outside read the nearest edge pixel (x = 9 in a texture 4 wide reads column 3),
  // whereas SetPixel() ignores them.
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  RestorePixels();
  int channels = ChannelsOf(format);
  // Rows are packed without padding: in an RGBA32 texture 4 wide, pixel (1, 2) starts at byte (2 *
  // 4 + 1) * 4 = 36.
  const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * channels;
  switch (format) {
    case TextureFormat::RGB24: return Color::FromRGBA32(p[0], p[1], p[2]);
    case TextureFormat::RGBA32: return Color::FromRGBA32(p[0], p[1], p[2], p[3]);
    case TextureFormat::Alpha8: return Color::FromRGBA32(255, 255, 255, p[0]);
  }
  return Color::Clear();
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  RestorePixels();
  int channels = ChannelsOf(format);
  uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * channels;
  if (format == TextureFormat::Alpha8) {
    p[0] = ToByte(c.a);
    return;
  }
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (channels == 4) p[3] = ToByte(c.a);
}

std::vector<uint8_t> Texture2D::GetPixels32() const {
  size_t count = static_cast<size_t>(width) * height;
  std::vector<uint8_t> out(count * 4);
  RestorePixels();
  int channels = ChannelsOf(format);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = pixels.data() + i * channels;
    uint8_t* o = out.data() + i * 4;
    if (format == TextureFormat::Alpha8) {
      o[0] = o[1] = o[2] = 255;
      o[3] = p[0];
    } else {
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
      o[3] = channels == 4 ? p[3] : 255;
    }
  }
  return out;
}

void Texture2D::SetPixels32(std::span<const uint8_t> rgba) {
  size_t count = static_cast<size_t>(width) * height;
  // Too short an input is refused before any pixel changes; bytes beyond the needed count are
  // ignored.
  if (rgba.size() < count * 4) {
    Log::Error("[Render] Texture '" + name + "': SetPixels32 needs " + std::to_string(count * 4) + " bytes, got " +
               std::to_string(rgba.size()));
    return;
  }
  RestorePixels();
  int channels = ChannelsOf(format);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = rgba.data() + i * 4;
    uint8_t* p = pixels.data() + i * channels;
    if (format == TextureFormat::Alpha8) {
      p[0] = s[3];
    } else {
      // Copies 3 bytes for RGB24, dropping the alpha, and all 4 for RGBA32.
      std::memcpy(p, s, channels);
    }
  }
}

void Texture2D::Fill(Color color) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(x, y, color);
}

void Texture2D::Apply() {
  // The upload reads from the memory copy, which is empty after a release, so it has to be brought
  // back before the texture is marked dirty.
  RestorePixels();
  gpuDirty = true;
  MarkContentChanged();
  if (GLContext::Current()) BindableTexture();
}

uint32_t Texture2D::BindableTexture() {
  if (!GLContext::Current()) return 0;
  if (contextId != GLContext::CurrentId()) {
    // Forgotten, not deleted, as the name belonged to the old context. Zeroing it first also makes
    // RestorePixels() take its blank path instead of reading an unrelated texture.
    glTexture = 0;
    RestorePixels();  // a released copy cannot come back from a context that is gone
    contextId = GLContext::CurrentId();
  }
  if (!glTexture) {
    glGenTextures(1, &glTexture);
    samplingDirty = true;
    // A new GL texture has no image yet, so the pixels are uploaded even if they have not changed.
    gpuDirty = true;
  }
  if (gpuDirty) {
    gpuDirty = false;
    glBindTexture(GL_TEXTURE_2D, glTexture);
    // GL expects rows padded to 4 bytes by default. An RGB24 row 3 pixels wide is 9 bytes, and GL
    // would step 12, skewing the picture. The default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    switch (format) {
      case TextureFormat::RGB24:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        break;
      case TextureFormat::RGBA32:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        break;
      case TextureFormat::Alpha8: {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        // Coverage textures read as white with the coverage as alpha.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        break;
      }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }
  ApplySampling(glTexture);
  return glTexture;
}

bool Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
  if (!GLContext::Current()) {
    Log::Error("[Render] ReadPixels: no GL context (create a RenderSystem first)");
    return false;
  }
  RenderTexture* target = RenderTexture::Active();
  uint32_t framebuffer = 0;
  int targetWidth = 0, targetHeight = 0;
  if (target) {
    framebuffer = target->ReadFramebuffer();
    targetWidth = target->Width();
    targetHeight = target->Height();
  } else if (RenderSystem* system = RenderSystem::Instance()) {
    framebuffer = system->ScreenReadFramebuffer();
    targetWidth = Screen::Width();
    targetHeight = Screen::Height();
  }
  if (!framebuffer) {
    Log::Error("[Render] ReadPixels: nothing to read (no active render texture and no screen)");
    return false;
  }
  // Clip the source to the target, then to this texture.
  int x0 = static_cast<int>(std::lround(source.x)), y0 = static_cast<int>(std::lround(source.y));
  int x1 = x0 + static_cast<int>(std::lround(source.width)), y1 = y0 + static_cast<int>(std::lround(source.height));
  int dx = destX - x0, dy = destY - y0;  // source pixel + d = destination pixel
  // Keeps source columns that exist in the target and whose destination exists here. Reading x =
  // -10, width 100 to destX 0, from a target 200 wide into a texture 64 wide, gives dx = 10, x0 =
  // 0 and x1 = min(90, 200, 54) = 54: 54 columns land in 10 to 63.
  x0 = std::max({x0, 0, -dx});
  y0 = std::max({y0, 0, -dy});
  x1 = std::min({x1, targetWidth, width - dx});
  y1 = std::min({y1, targetHeight, height - dy});
  if (x1 <= x0 || y1 <= y0) {
    Log::Warning("[Render] ReadPixels: the rectangle lies outside the target or the texture; nothing read");
    return false;
  }
  int w = x1 - x0, h = y1 - y0;
  // Only part of the texture may be overwritten, so the rest must be back in memory first.
  RestorePixels();
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Read as RGBA whatever this texture's format, and converted below. GL returns the bottom row
  // first, the order used here, so no flip is needed.
  glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  int channels = ChannelsOf(format);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const uint8_t* s = rgba.data() + (static_cast<size_t>(row) * w + col) * 4;
      uint8_t* d = pixels.data() + (static_cast<size_t>(y0 + dy + row) * width + (x0 + dx + col)) * channels;
      if (format == TextureFormat::Alpha8) d[0] = s[3];
      else std::memcpy(d, s, channels);
    }
  }
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  RestorePixels();
  int channels = ChannelsOf(format);
  size_t stride = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> topDown(pixels.size());
  // PNG wants the top row first: with height 3, output row 0 comes from stored row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(topDown.data() + stride * y, pixels.data() + stride * (height - 1 - y), stride);
  return ImageCodec::EncodePng(topDown, width, height, channels);
}

ImageError Texture2D::LoadImage(std::span<const uint8_t> bytes) { return LoadImage(bytes, 0, 0); }

ImageError Texture2D::LoadImage(std::span<const uint8_t> bytes, int maxWidth, int maxHeight) {
  // A picture larger than it is shown is reduced while it is decoded, never held whole.
  int fromWidth = 0, fromHeight = 0;
  // A limit of 0 means no limit, as the short overload passes. If the size cannot be read, the
  // plain decode runs and reports the error. With limits of 1000 x 1000, a 4000 x 3000 picture is
  // reduced and an 800 x 600 one is decoded as it is.
  bool fit = maxWidth > 0 && maxHeight > 0 && ImageCodec::ReadSize(bytes, fromWidth, fromHeight) &&
             (fromWidth > maxWidth || fromHeight > maxHeight);
  ImageDecodeResult result = fit ? ImageCodec::DecodeToFit(bytes, maxWidth, maxHeight) : ImageCodec::Decode(bytes);
  // Returns before any member is touched, which keeps the old picture on failure.
  if (!result.Ok()) {
    Log::Error("[Render] Cannot load picture into texture '" + name + "': " + result.message);
    return result.error;
  }
  if (fit) {
    Log::Info("[Render] Scaled picture '" + name + "' from " + std::to_string(fromWidth) + " x " +
              std::to_string(fromHeight) + " to " + std::to_string(result.image.width) + " x " +
              std::to_string(result.image.height) + " (shown at most " + std::to_string(maxWidth) + " x " +
              std::to_string(maxHeight) + ")");
  }
  const DecodedImage& image = result.image;
  // Must be cleared before Apply(): its RestorePixels() would otherwise replace the newly decoded
  // bytes with a read-back of the old GL texture.
  pixelsReleased = false;
  width = image.width;
  height = image.height;
  format = image.channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  size_t stride = static_cast<size_t>(width) * image.channels;
  pixels.resize(stride * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels.data() + stride * y, image.pixels.data() + stride * (height - 1 - y), stride);
  Apply();
  return ImageError::None;
}

void Texture2D::ReleasePixelsAfterUpload() {
  if (pixelsReleased || format == TextureFormat::Alpha8 || !GLContext::Current()) return;
  // Uploads pending changes first, so the GL copy is current before the bytes go.
  if (!BindableTexture()) return;
  // Assigning an empty vector gives the memory back; clear() would keep the capacity, which
  // CpuBytes() reports.
  pixels = std::vector<uint8_t>();
  pixelsReleased = true;
}

void Texture2D::RestorePixels() const {
  if (!pixelsReleased) return;
  // Cleared on the failure path too, so the loss is logged once and the zeroed pixels become the
  // contents.
  pixelsReleased = false;
  int channels = ChannelsOf(format);
  pixels.assign(static_cast<size_t>(width) * height * channels, 0);
  if (!glTexture || !GLContext::Current() || contextId != GLContext::CurrentId()) {
    Log::Error("[Render] Texture '" + name + "': its pixels were let go after upload and the GPU copy is gone");
    return;
  }
  // The GPU copy read through a framebuffer (GLES has no glGetTexImage), rows bottom first.
  GLint previous = 0;
  // The read binding is put back afterwards, so a pixel getter called between other GL reads does
  // not disturb them.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture, 0);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &framebuffer);
  // Keeps the first 3 or 4 bytes of each RGBA pixel. The texture is not marked dirty, because both
  // copies now hold the same picture.
  for (size_t i = 0, count = static_cast<size_t>(width) * height; i < count; ++i)
    std::memcpy(pixels.data() + i * channels, rgba.data() + i * 4, static_cast<size_t>(channels));
}

}  // namespace engine
