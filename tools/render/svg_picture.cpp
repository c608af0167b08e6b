#include "tools/render/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/render/image_codec.h"
#include "engine/storage/atomic_file.h"
#include "engine/vector/mesh_builder.h"
#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"
#include "tools/render/gl_picture_renderer.h"
#include "tools/render/software_rasterizer.h"

namespace render_tools {

using namespace engine;

bool OptionsByName(std::string_view name, vector::TessellationOptions& out) {
  // The game's option sets (step distance and tangent angle unlimited).
  struct Named {
    const char* name;
    float cord, step;
  };
  for (Named n : {Named{"low", 0.6f, 0.25f}, Named{"normal", 0.2f, 0.1f}, Named{"high", 0.05f, 0.05f}}) {
    if (name != n.name) continue;
    // Resets the fields this table does not set, so nothing left in out from an earlier use
    // survives.
    out = vector::TessellationOptions();
    out.maxCordDeviation = n.cord;
    out.samplingStepSize = n.step;
    return true;
  }
  return false;
}

bool QualityByName(std::string_view name, RenderQuality& out) {
  if (name == "auto") {
    out = RenderQuality();
    return true;
  }
  out.automatic = false;
  return OptionsByName(name, out.fixed);
}

vector::TessellationOptions AutoOptions(float pixelsPerUnit) {
  vector::TessellationOptions options;
  // The negated test also catches NaN, which fails every comparison; the fallback of 1 keeps the
  // division below finite.
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) pixelsPerUnit = 1;
  // Converts the pixel tolerance to user units: a 24-unit box drawn at 480 pixels has 20 pixels a
  // unit, so chords may stray 0.1 / 20 = 0.005 units.
  options.maxCordDeviation = kAutoChordPixels / pixelsPerUnit;
  options.samplingStepSize = 0.05f;
  return options;
}

bool RendererByName(std::string_view name, Renderer& out) {
  if (name == "cpu") out = Renderer::Software;
  else if (name == "gl") out = Renderer::Gl;
  else return false;
  return true;
}

bool CompositingByName(std::string_view name, Compositing& out) {
  if (name == "samples") out = Compositing::Samples;
  else if (name == "shapes") out = Compositing::Shapes;
  else return false;
  return true;
}

float PreparedPicture::Extent() const {
  float extent = std::max(viewWidth, viewHeight);
  // An empty view box counts as one unit, so callers can divide by the result.
  return extent > 0 ? extent : 1.0f;
}

SvgPicture::SvgPicture(Renderer renderer, Compositing compositing) : renderer(renderer), compositing(compositing) {}

// Defined here, where GlPictureRenderer is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
SvgPicture::~SvgPicture() = default;

bool SvgPicture::Open(std::string& error) {
  if (renderer != Renderer::Gl) return true;
  if (!gl) gl = std::make_unique<GlPictureRenderer>();
  return gl->Open(error);
}

bool SvgPicture::Draw(const PreparedPicture& prepared, Picture& out, std::string& error) {
  if (!prepared.ok) {
    error = prepared.error;
    return false;
  }
  if (renderer == Renderer::Software) {
    SoftwareRasterizer::Draw(prepared, compositing, threads, out);
  } else {
    if (!gl && !Open(error)) return false;
    if (!gl->Draw(prepared, out, error)) return false;
  }
  ClipToViewport(out);
  return true;
}

void ClipToViewport(Picture& picture) {
  // The viewport fills the square along its longer side, centred; what lies beyond it
  // along the shorter one is cut, pixels on its edge by the part of them inside.
  float extent = std::max(picture.viewWidth, picture.viewHeight);
  if (!(extent > 0) || picture.viewWidth == picture.viewHeight) return;
  float w = picture.viewWidth / extent * picture.width, h = picture.viewHeight / extent * picture.height;
  float x0 = (picture.width - w) * 0.5f, y0 = (picture.height - h) * 0.5f;
  auto inside = [](float lo, float hi, int i) { return std::clamp(std::min(hi, i + 1.0f) - std::max(lo, float(i)), 0.0f, 1.0f); };
  for (int y = 0; y < picture.height; ++y) {
    float fy = inside(y0, y0 + h, y);
    for (int x = 0; x < picture.width; ++x) {
      float f = fy * inside(x0, x0 + w, x);
      if (f >= 1) continue;
      uint8_t* alpha = picture.rgba.data() + (size_t(y) * picture.width + x) * 4 + 3;
      *alpha = uint8_t(std::lround(*alpha * f));
    }
  }
}

namespace {

// At most this many groups nest as layers; deeper ones keep their opacity multiplied in.
constexpr int kMaxLayerDepth = 8;

void CollectGeometry(const vector::SceneNode& node, const Matrix2D& world, const vector::TessellationOptions& options,
                     int depth, std::vector<vector::Geometry>& out, std::vector<PreparedPicture::Layer>& layers) {
  size_t first = out.size(), layer = layers.size();
  int layerDepth = 0;
  for (const auto& l : layers) layerDepth += l.endElement == 0;  // still open
  bool translucent = node.opacity < 1 && node.opacity > 0 && layerDepth < kMaxLayerDepth;
  if (translucent) layers.push_back({uint32_t(first), 0, node.opacity});
  for (const vector::Shape& shape : node.shapes) vector::Tessellator::TessellateShape(shape, world, options, out);
  if (depth <= 512)
    for (const auto& child : node.children)
      if (child) CollectGeometry(*child, world * child->transform, options, depth + 1, out, layers);
  if (!translucent) return;
  if (out.size() - first < 2) {
    layers.erase(layers.begin() + std::ptrdiff_t(layer));  // one element: its own opacity is the same thing
    return;
  }
  layers[layer].endElement = uint32_t(out.size());
}

}  // namespace

PreparedPicture SvgPicture::Prepare(std::string_view svgText, int size, const RenderQuality& quality,
                                    int supersample) {
  PreparedPicture p;
  if (size < 1 || size > 8192) {
    p.error = "size must be between 1 and 8192";
    return p;
  }
  vector::ParseResult parsed = vector::SvgParser::Parse(svgText);
  if (!parsed.scene) {
    p.error = "cannot read the SVG: " + parsed.error;
    return p;
  }
  vector::SceneInfo& info = *parsed.scene;
  // The viewport (width x height) fits the picture, centred, and the view box lands in
  // it by preserveAspectRatio. A uniform placement (meet or slice) is framed in user
  // space: the viewport's rectangle there, so the scene is drawn as it was read (and a
  // viewport the shape of its view box frames exactly the view box). "none" stretches:
  // the scene is drawn through the placement and framed in viewport units.
  const Rect& box = info.viewBox;
  const Matrix2D& place = info.viewBoxTransform;
  Vector2 port = info.viewportSize;
  p.viewX = box.x;
  p.viewY = box.y;
  p.viewWidth = box.width;
  p.viewHeight = box.height;
  bool uniform = place.m10 == 0 && place.m01 == 0 && place.m00 > 0 && place.m00 == place.m11;
  bool sameShape = std::fabs(double(port.x) * box.height - double(port.y) * box.width) <=
                   1e-6 * double(port.x) * box.height;  // meet, slice and none all frame the view box
  if (!sameShape && port.x > 0 && port.y > 0 && std::isfinite(port.x) && std::isfinite(port.y) && place.m00 > 0 &&
      place.m11 > 0) {
    if (uniform) {
      float s = place.m00;
      p.viewX = -place.m02 / s;
      p.viewY = -place.m12 / s;
      p.viewWidth = port.x / s;
      p.viewHeight = port.y / s;
    } else {
      if (info.scene.root) info.scene.root->transform = place * info.scene.root->transform;
      p.viewX = p.viewY = 0;
      p.viewWidth = port.x;
      p.viewHeight = port.y;
    }
  }
  vector::TessellationOptions options = quality.automatic ? AutoOptions(float(size) / p.Extent()) : quality.fixed;
  options.gradientStrokes = true;
  // Tessellated node by node (as Tessellator::TessellateScene does) to note which
  // elements each translucent group paints.
  std::vector<vector::Geometry> geometries;
  if (info.scene.root) CollectGeometry(*info.scene.root, info.scene.root->transform, options, 0, geometries, p.layers);
  p.gradients = std::any_of(geometries.begin(), geometries.end(),
                            [](const vector::Geometry& g) { return !g.uvs.empty(); });
  // One mesh in document order: triangles draw in index order, later shapes on top.
  // y is flipped so the picture stands upright for a camera looking along +z.
  vector::MeshBuilder::FillMesh(p.mesh, geometries, 1.0f, true);
  // Each geometry's triangles use only its own run of vertices.
  size_t geometry = 0, firstVertex = 0;
  p.elementOfTriangle.reserve(p.mesh.indices.size() / 3);
  for (size_t t = 0; t * 3 < p.mesh.indices.size(); ++t) {
    uint32_t vertex = p.mesh.indices[t * 3];
    while (geometry + 1 < geometries.size() && vertex >= firstVertex + geometries[geometry].vertices.size())
      firstVertex += geometries[geometry++].vertices.size();
    p.elementOfTriangle.push_back(uint32_t(geometry));
  }
  if (p.gradients)
    p.gradientAtlas =
        vector::MeshBuilder::BuildSprite(geometries, 1.0f, vector::SpriteAlignment::Center, {}, 128, true).texture;
  p.size = size;
  p.supersample = std::clamp(supersample, 1, 4);
  p.ok = true;
  return p;
}

bool SvgPicture::Render(std::string_view svgText, int size, const RenderQuality& quality, int supersample,
                        Picture& out, std::string& error) {
  return Draw(Prepare(svgText, size, quality, supersample), out, error);
}

void StoreAverage(const uint32_t sum[4], uint32_t count, uint8_t* out) {
  if (sum[3] == 255 * count && count % 2 == 0) {
    // Fully covered (most pixels): (s * 255 + 255 * count / 2) / (255 * count) is exactly
    // (s + count / 2) / count, without a division by a number the compiler cannot see.
    for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::min<uint32_t>((sum[c] + count / 2) / count, 255));
    out[3] = 255;
    return;
  }
  out[3] = uint8_t((sum[3] + count / 2) / count);
  for (int c = 0; c < 3; ++c) {
    uint32_t v = sum[3] > 0 ? (sum[c] * 255 + sum[3] / 2) / sum[3] : 0;
    out[c] = uint8_t(std::min<uint32_t>(v, 255));
  }
}

std::vector<uint8_t> EncodePicture(const Picture& picture) {
  return ImageCodec::EncodePng(picture.rgba, picture.width, picture.height, 4);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  engine::FileError result = engine::AtomicFile::Write(path, content);
  if (result == engine::FileError::None) return true;
  error = "cannot write " + path + ": " + engine::FileErrorName(result);
  return false;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  // An empty file sets only the string stream's fail bit, so it still reads as an empty string and
  // returns true.
  text << file.rdbuf();
  out = text.str();
  return true;
}

}  // namespace render_tools
