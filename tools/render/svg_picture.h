// Renders an SVG document into a square picture, centred, as the gallery previews do:
// parse, tessellate with one of the game's option sets, fill one mesh in document
// order (gradients sample the vector module's gradient atlas) and draw it with an
// orthographic camera into a multisampled render texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector/mesh_data.h"
#include "engine/vector/sprite_data.h"
#include "engine/vector/tessellation_options.h"

namespace engine {
class Engine;
class ManualClock;
class RenderSystem;
class RenderTexture;
}  // namespace engine

namespace render_tools {

// The game's three option sets by name: "low", "normal", "high".
bool OptionsByName(std::string_view name, engine::vector::TessellationOptions& out);

// How finely curves are cut: one of the game's option sets, or (automatic) a chord
// tolerance in output pixels, so a small view box drawn large stays round.
struct RenderQuality {
  bool automatic = true;
  engine::vector::TessellationOptions fixed;
};
// "auto" or one of the option set names.
bool QualityByName(std::string_view name, RenderQuality& out);
// The automatic option set for a drawing of pixelsPerUnit output pixels per user unit.
engine::vector::TessellationOptions AutoOptions(float pixelsPerUnit);
// The largest distance, in output pixels, the automatic options let a chord stray
// from its curve (well under half a pixel, so edges land where the curve is).
inline constexpr float kAutoChordPixels = 0.1f;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, top row first
  float viewWidth = 0, viewHeight = 0;  // the document's view box, fitted and centred
};

// The CPU half of a render (parse, tessellate, fill the mesh, draw the gradient
// atlas): needs no GL, so a batch prepares the next file on another thread.
struct PreparedPicture {
  bool ok = false;
  std::string error;
  int size = 0, supersample = 2;
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  engine::vector::MeshData mesh;
  bool gradients = false;
  engine::vector::ImageData gradientAtlas;
};

class SvgPicture {
 public:
  static PreparedPicture Prepare(std::string_view svgText, int size, const RenderQuality& quality, int supersample);
  // The GL half: draws a prepared picture and reads it back.
  bool Draw(const PreparedPicture& prepared, Picture& out, std::string& error);

  SvgPicture();
  ~SvgPicture();
  // False (with error) when no GL is available.
  bool Open(std::string& error);

  // Renders svgText into size x size pixels; supersample 2 draws at twice the size
  // and averages 2 x 2 blocks (16 samples per pixel with 4x MSAA).
  bool Render(std::string_view svgText, int size, const RenderQuality& quality, int supersample, Picture& out,
              std::string& error);
  bool Render(std::string_view svgText, int size, const engine::vector::TessellationOptions& options,
              int supersample, Picture& out, std::string& error) {
    return Render(svgText, size, RenderQuality{false, options}, supersample, out, error);
  }

 private:
  std::unique_ptr<engine::ManualClock> clock;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::RenderSystem> render;
  // The multisampled target, kept while the drawn size stays the same (a batch at one
  // size makes it once).
  std::shared_ptr<engine::RenderTexture> target;
};

// PNG bytes of a picture (RGBA); empty on failure.
std::vector<uint8_t> EncodePicture(const Picture& picture);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool ReadFile(const std::string& path, std::string& out);

}  // namespace render_tools
