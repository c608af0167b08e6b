// Anything a material can sample (a Texture2D or a RenderTexture), with its filter and
// wrap modes. GL objects are made on first use in the current context and made again
// when the context was replaced.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
 public:
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return width; }
  int Height() const { return height; }
  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  FilterMode GetFilterMode() const { return filterMode; }
  void SetFilterMode(FilterMode mode);
  WrapMode GetWrapMode() const { return wrapMode; }
  void SetWrapMode(WrapMode mode);

  // The GL texture to sample, made or refreshed as needed; 0 when there is nothing
  // to sample (the renderer then uses white).
  virtual uint32_t BindableTexture() = 0;
  // True when every texel samples with alpha 1 (no alpha channel), so an opaque colour
  // times it needs no blending.
  virtual bool IsOpaque() const { return false; }

  // Changes whenever what sampling the texture gives may have changed (pixels applied,
  // drawn into, resized, sampling modes); the renderer compares it to tell a frame
  // that would look the same as the last.
  uint64_t ContentVersion() const { return contentVersion; }
  void MarkContentChanged();

 protected:
  Texture();
  // Applies the filter and wrap modes to the bound GL texture when they changed.
  void ApplySampling(uint32_t glTexture);

  int width = 0;
  int height = 0;
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;
  bool samplingDirty = true;
  uint64_t contentVersion;
};

}  // namespace engine
