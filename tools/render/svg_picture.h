// Renders an SVG document into a square picture, centred, as the gallery previews do:
// parse, tessellate with one of the game's option sets, fill one mesh in document
// order (gradients sample the vector module's gradient atlas) and draw it, on the CPU
// (the default: no GL is started at all) or with the engine's GL renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector/mesh_data.h"
#include "engine/vector/sprite_data.h"
#include "engine/vector/tessellation_options.h"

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
  engine::vector::MeshData mesh;  // y negated (up), as a camera looking along +z sees it
  // Per triangle of the mesh, the painted element (a shape's fill or its stroke) it
  // belongs to; the numbers rise in document order.
  std::vector<uint32_t> elementOfTriangle;
  bool gradients = false;
  engine::vector::ImageData gradientAtlas;
  // Groups with an opacity below 1 that paint two elements or more, outermost first:
  // the elements [firstElement, endElement) are drawn as one layer (their colours with
  // the opacity divided out) that is then laid down with `opacity`, as SVG composites
  // groups. The GL back end ignores them (its colours keep the opacity multiplied in).
  struct Layer {
    uint32_t firstElement = 0, endElement = 0;
    float opacity = 1;
  };
  std::vector<Layer> layers;

  // The side of the square the view box is fitted into, in user units.
  float Extent() const;
};

// Who draws: the CPU rasteriser (default) or the game's GL renderer.
enum class Renderer { Software, Gl };
bool RendererByName(std::string_view name, Renderer& out);  // "cpu" or "gl"

// How the CPU rasteriser lays one painted element over what is drawn. Samples: every
// sample of a pixel is blended on its own, as the game's multisampled drawing does, so
// two shapes that share an edge leave nothing of what lies under them. Shapes: each
// element's coverage of a pixel is composited in turn, as SVG renderers (librsvg,
// cairo) do, so the background shows faintly along shared edges.
enum class Compositing { Samples, Shapes };
bool CompositingByName(std::string_view name, Compositing& out);  // "samples" or "shapes"

class GlPictureRenderer;

class SvgPicture {
 public:
  static PreparedPicture Prepare(std::string_view svgText, int size, const RenderQuality& quality, int supersample);
  // Draws a prepared picture (the GL back end reads it back).
  bool Draw(const PreparedPicture& prepared, Picture& out, std::string& error);

  explicit SvgPicture(Renderer renderer = Renderer::Software, Compositing compositing = Compositing::Samples);
  ~SvgPicture();
  // Starts the back end: the GL one makes its context (false, with error, when no GL
  // is available); the CPU one needs nothing.
  bool Open(std::string& error);
  // Threads the CPU back end may use for one picture (1 in a batch, which draws
  // several pictures at once instead).
  void SetThreads(int count) { threads = count; }

  // Renders svgText into size x size pixels with 4 x supersample^2 samples a pixel
  // (supersample 2: 16, as 4x MSAA at twice the size averaged in 2 x 2 blocks).
  bool Render(std::string_view svgText, int size, const RenderQuality& quality, int supersample, Picture& out,
              std::string& error);
  bool Render(std::string_view svgText, int size, const engine::vector::TessellationOptions& options,
              int supersample, Picture& out, std::string& error) {
    return Render(svgText, size, RenderQuality{false, options}, supersample, out, error);
  }

 private:
  Renderer renderer;
  Compositing compositing;
  int threads = 0;  // 0: as the picture's size suggests
  std::unique_ptr<GlPictureRenderer> gl;
};

// Cuts a drawn picture to its viewport (viewWidth x viewHeight fitted and centred):
// SVG draws nothing outside it.
void ClipToViewport(Picture& picture);

// Writes the average of `count` premultiplied samples (their channel sums) as one
// straight-alpha pixel.
void StoreAverage(const uint32_t sum[4], uint32_t count, uint8_t* out);

// PNG bytes of a picture (RGBA); empty on failure.
std::vector<uint8_t> EncodePicture(const Picture& picture);
// Replaces the file through AtomicFile::Write; on failure the previous file stays and
// error names the path and the reason.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool ReadFile(const std::string& path, std::string& out);

}  // namespace render_tools
