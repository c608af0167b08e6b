/*
 * Turns vector shapes into game objects with meshes, and holds the colour and file helpers around
 * that. GetLines and GetShapes collect pointers into a scene tree, and the Create functions
 * tessellate those shapes, fill a mesh through FillMesh and attach one of the two shared
 * materials. Gradient shapes also get a texture made from the same geometry. Several functions
 * change the shapes they are given, so the scene does not stay as parsed.
 */
#include "app/artwork/SVGUtils.h"

#include "engine/core/base64.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/artwork/ArtworkMaterials.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/vector/mesh_builder.h"
#include "engine/vector/tessellator.h"

using engine::vector::Fill;
using engine::vector::FillKind;
using engine::vector::Geometry;
using engine::vector::Shape;
using engine::vector::TessellationOptions;

namespace {

// Leaves step distance and tangent angle unlimited, so the chord deviation and the sampling step
// alone decide how finely curves are cut.
TessellationOptions Options(float cord, float sampling) {
  TessellationOptions o;
  o.stepDistance = TessellationOptions::kNoLimit;
  o.maxCordDeviation = cord;
  o.maxTanAngleDeviation = TessellationOptions::kNoLimit;
  o.samplingStepSize = sampling;
  return o;
}

// Returns -1 for anything but a hex digit, which HexToColor takes as unreadable.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::shared_ptr<engine::Material> GalleryMaterial(bool gradient) {
  ArtworkMaterials& materials = ArtworkMaterials::Shared();
  return gradient ? materials.svgGradientMaterial : materials.svgMat;
}

}  // namespace

// From here down the allowed deviation shrinks from 0.6 to 0.05, trading more vertices for
// smoother curves.
TessellationOptions SVGUtils::GetLowTesselationOptions() { return Options(0.6f, 0.25f); }
TessellationOptions SVGUtils::GetNormalTesselationOptions() { return Options(0.2f, 0.1f); }
TessellationOptions SVGUtils::GetHighTesselationOptions() { return Options(0.05f, 0.05f); }

TessellationOptions SVGUtils::GetZoomTesselationOptions(float closestZoom, float screenSide, float screenPixels) {
  TessellationOptions options = GetHighTesselationOptions();
  // Zero, negative or NaN input keeps the high-quality options and avoids a division by zero
  // below.
  if (!(closestZoom > 0) || !(screenSide > 0) || !(screenPixels > 0)) return options;
  // The view spans 2 * closestZoom world units of kPixelsPerUnit SVG units each.
  float svgUnitsPerPixel = 2.0f * closestZoom * kPixelsPerUnit / screenSide;
  // Lets a curve stray by screenPixels pixels at the closest zoom. Halving closestZoom halves the
  // deviation in SVG units, so the error looks the same on screen.
  options.maxCordDeviation = screenPixels * svgUnitsPerPixel;
  return options;
}

// Gives six upper-case digits without a leading # and drops alpha. A channel of 0.5 is 127.5,
// rounds to 128 and is written as 80.
std::string SVGUtils::ColorToHex(engine::Color color) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (float channel : {color.r, color.g, color.b}) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    int byte = static_cast<int>(std::nearbyint(engine::Mathf::Clamp01(channel) * 255.0f));
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

// Reads the first six characters and ignores the rest; alpha is always 1. A leading # is not a
// digit and gives nullopt.
std::optional<engine::Color> SVGUtils::HexToColor(std::string_view hex) {
  if (hex.size() < 6) return std::nullopt;
  float channels[3];
  for (int i = 0; i < 3; ++i) {
    int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return engine::Color(channels[0], channels[1], channels[2], 1.0f);
}

bool SVGUtils::IsAutoFillColor(engine::Color color) {
  return color.ApproximatelyEquals(engine::Color::Black()) || color.ApproximatelyEquals(engine::Color::White()) ||
         color.ApproximatelyEquals(engine::Color::Clear());
}

bool SVGUtils::IsMarker(const Shape& shape) { return shape.fill.kind == FillKind::Solid && IsSkipColor(shape.fill.color); }

// Looks at the first contour only; a single segment does not count as an outline.
bool SVGUtils::HasOutline(const Shape& shape) {
  return !shape.contours.empty() && shape.contours[0].segments.size() > 1;
}

// A plain average in which stop offsets carry no weight: opaque red and blue give (0.5, 0, 0.5, 1)
// wherever they sit. Without stops the result is all zeros.
engine::Color SVGUtils::GradientMean(const Fill& fill) {
  engine::Color sum(0, 0, 0, 0);
  if (fill.stops.empty()) return sum;
  for (const auto& stop : fill.stops) sum = sum + stop.color;
  return sum * (1.0f / static_cast<float>(fill.stops.size()));
}

// Scales the strokes in the scene itself, so a second call with 2 makes them four times as thick.
// The pointers lead into the nodes' shape lists and hold only while those lists are neither
// resized nor destroyed.
void SVGUtils::GetLines(engine::vector::SceneNode& node, std::vector<Shape*>& linesList, float thicknes) {
  for (Shape& shape : node.shapes) {
    if (shape.pathProps.stroke) shape.pathProps.stroke->halfThickness *= thicknes;
    linesList.push_back(&shape);
  }
  for (auto& child : node.children)
    if (child) GetLines(*child, linesList, thicknes);
}

// Appends without clearing the list, a node's own shapes before its children's. Shapes with no
// fill or a solid skip colour are left out, so positions here can differ from those GetLines
// gives.
void SVGUtils::GetShapes(engine::vector::SceneNode& node, std::vector<Shape*>& shapes) {
  for (Shape& shape : node.shapes)
    if (shape.fill.IsGradient() || (shape.fill.kind == FillKind::Solid && !IsSkipColor(shape.fill.color)))
      shapes.push_back(&shape);
  for (auto& child : node.children)
    if (child) GetShapes(*child, shapes);
}

// Replaces whatever the mesh held; empty geometry leaves it empty. The triangles come last because
// they index the vertices set before them.
void SVGUtils::FillMesh(engine::Mesh& mesh, const std::vector<Geometry>& geometry) {
  engine::vector::MeshData data;
  engine::vector::MeshBuilder::FillMesh(data, geometry, kPixelsPerUnit, false);
  mesh.Clear();
  mesh.SetVertices(std::move(data.positions));
  mesh.SetColors(std::move(data.colors));
  // Only a gradient's texture reads uvs; a solid shape keeps none (a fifth of its
  // vertex memory).
  bool gradient = std::any_of(geometry.begin(), geometry.end(), [](const Geometry& g) { return !g.uvs.empty(); });
  if (gradient) mesh.SetUVs(std::move(data.uvs));
  mesh.SetTriangles(std::move(data.indices));
}

// Returns null when the builder gives no picture or its buffer is not exactly four bytes per
// pixel, since the row copy below relies on that size.
std::shared_ptr<engine::Texture2D> SVGUtils::GradientTexture(const std::vector<Geometry>& geometry) {
  engine::vector::SpriteData sprite = engine::vector::MeshBuilder::BuildSprite(
      geometry, kPixelsPerUnit, engine::vector::SpriteAlignment::Center, {0, 0}, 128, true);
  const auto& image = sprite.texture;
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return nullptr;
  auto texture = engine::Texture2D::Create(image.width, image.height, engine::TextureFormat::RGBA32);
  // The sprite's rows run top to bottom; textures keep the bottom row first.
  std::vector<uint8_t> rows(image.pixels.size());
  size_t stride = static_cast<size_t>(image.width) * 4;
  // Source row y goes to row height - 1 - y: with three rows, 0 and 2 change places and 1 stays.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                rows.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * stride));
  texture->SetPixels32(rows);
  texture->Apply();
  return texture;
}

engine::GameObject* SVGUtils::CreateMeshObject(engine::GameObject* parent, const Shape& shape,
                                               const engine::Matrix2D& matrx, const TessellationOptions& options,
                                               const std::shared_ptr<engine::Material>& material, bool gradient) {
  engine::GameObject* object = engine::GameObject::Create("Shape", parent);
  object->SetLocalPosition({0, 0, 0});
  std::vector<Geometry> geometry;
  engine::vector::Tessellator::TessellateShape(shape, matrx, options, geometry);
  auto* filter = object->AddComponent<engine::MeshFilter>();
  // Mesh and gradient texture both read this one tessellation, so the uvs and the picture belong
  // together.
  FillMesh(filter->GetMesh(), geometry);
  auto* renderer = object->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material);
  if (gradient) renderer->GetMaterial()->SetMainTexture(GradientTexture(geometry));
  return object;
}

// The transform comes from the only child, or from the second when there are more. No children or
// a null child means identity.
engine::Matrix2D SVGUtils::LinePlacement(const engine::vector::SceneNode& node) {
  if (node.children.empty()) return engine::Matrix2D::Identity();
  const auto& placing = node.children.size() == 1 ? node.children[0] : node.children[1];
  return placing ? placing->transform : engine::Matrix2D::Identity();
}

void SVGUtils::CreateLines(const engine::vector::SceneNode& node, const std::vector<Shape*>& linesList,
                           engine::GameObject* imageParent, const TessellationOptions& options, engine::Vector3 pos) {
  if (node.children.empty()) {
    engine::Log::Warning("[SVGUtils] The line-art layer has no child node; no lines are drawn");
    return;
  }
  engine::Matrix2D transform = LinePlacement(node);
  auto material = GalleryMaterial(false);
  // One object per shape, in list order; CreateMergedLines draws the same lines with far fewer
  // objects.
  for (Shape* shape : linesList) {
    if (!shape) continue;
    engine::GameObject* object = CreateMeshObject(imageParent, *shape, transform, options, material, false);
    object->SetName("Line");
    object->SetLocalScale({1, 1, 1});
    object->SetLocalPosition(pos);
  }
}

namespace {

// One "Lines" object drawing the pieces, in their order (the mesh keeps its lists, of
// their exact size, as long as the picture lives; line pieces carry no uvs).
void AddLinesObject(engine::GameObject* parent, engine::Vector3 pos, const std::vector<Geometry>& pieces) {
  engine::GameObject* object = engine::GameObject::Create("Lines", parent);
  object->SetLocalScale({1, 1, 1});
  object->SetLocalPosition(pos);
  SVGUtils::FillMesh(object->AddComponent<engine::MeshFilter>()->GetMesh(), pieces);
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(GalleryMaterial(false));
}

}  // namespace

void SVGUtils::CreateMergedLines(const engine::vector::SceneNode& node, const std::vector<Shape*>& linesList,
                                 engine::GameObject* imageParent, const TessellationOptions& options,
                                 engine::Vector3 pos) {
  if (node.children.empty()) {
    engine::Log::Warning("[SVGUtils] The line-art layer has no child node; no lines are drawn");
    return;
  }
  engine::Matrix2D transform = LinePlacement(node);
  // Meshes of about kChunkVertices each: few objects and draws, and the pieces waiting
  // for their mesh stay small (one mesh for a whole heavy layer costs more to build).
  constexpr size_t kChunkVertices = 1u << 16;
  std::vector<Geometry> pieces;
  size_t waiting = 0;
  for (const Shape* shape : linesList) {
    if (!shape) continue;
    // Marks where this shape's pieces start, so only its new vertices are added to the count.
    size_t before = pieces.size();
    engine::vector::Tessellator::TessellateShape(*shape, transform, options, pieces);
    for (size_t i = before; i < pieces.size(); ++i) waiting += pieces[i].vertices.size();
    // Checked after a whole shape, so no shape is split and a mesh can exceed the mark: 65,000
    // waiting plus 2,000 new makes one mesh of 67,000.
    if (waiting >= kChunkVertices) {
      AddLinesObject(imageParent, pos, pieces);
      pieces.clear();
      waiting = 0;
    }
  }
  // The remainder that never reached the mark still needs its object.
  if (!pieces.empty()) AddLinesObject(imageParent, pos, pieces);
}

void SVGUtils::CreateSingleGradientShape(engine::GameObject* imageParent, Shape& currentShape,
                                         const engine::Matrix2D& matrx, const TessellationOptions& options,
                                         bool isSpecial) {
  // Kind and colour are read before isSpecial can overwrite the fill, so the skip test below still
  // sees the original colour.
  bool solid = currentShape.fill.kind == FillKind::Solid;
  engine::Color solidColor = currentShape.fill.color;
  if (isSpecial) currentShape.fill = Fill::Solid(engine::Color::White());
  if (solid) {
    if (IsSkipColor(solidColor)) {
      // An empty object stands in for a shape that is not drawn. Each call adds exactly one child,
      // which keeps the children in step with the shapes passed in.
      engine::GameObject::Create("Shape", imageParent);
      return;
    }
    CreateMeshObject(imageParent, currentShape, matrx, options, GalleryMaterial(false), false);
  } else if (currentShape.fill.IsGradient()) {
    CreateMeshObject(imageParent, currentShape, matrx, options, GalleryMaterial(true), true);
  } else {
    engine::GameObject::Create("Shape", imageParent);
  }
}

void SVGUtils::CreateGradientShape(engine::GameObject* imageParent, const std::vector<Shape*>& Currentlines,
                                   const engine::Matrix2D& matrx, const TessellationOptions& options, bool isSpecial) {
  for (Shape* shape : Currentlines)
    if (shape) CreateSingleGradientShape(imageParent, *shape, matrx, options, isSpecial);
}

// Expects the colour without its #. A readable colour is stored in the shape even if it is a skip
// colour and nothing is drawn; an unreadable one leaves the fill alone. Each way adds one Shape
// object.
void SVGUtils::CreateFreestyletShape(engine::GameObject* imageParent, Shape& currentShape,
                                     const std::string& freestyleColor, const engine::Matrix2D& matrx,
                                     const TessellationOptions& options) {
  std::optional<engine::Color> color = engine::Color::TryParseHtmlString("#" + freestyleColor);
  if (!color) {
    engine::Log::Warning("[SVGUtils] Unreadable painted colour \"" + freestyleColor + "\"; shape left empty");
    engine::GameObject::Create("Shape", imageParent);
    return;
  }
  currentShape.fill = Fill::Solid(*color);
  if (IsSkipColor(*color)) {
    engine::GameObject::Create("Shape", imageParent);
    return;
  }
  CreateMeshObject(imageParent, currentShape, matrx, options, GalleryMaterial(false), false);
}

// Returns the text between the first comma of the file's third line and the next double quote, so
// a line with base64,AAAA" in it gives AAAA. Each failure is logged and gives an empty string.
std::string SVGUtils::GetSpecialImageAsBase64String(const std::string& filepath) {
  std::ifstream in(filepath, std::ios::binary);
  if (!in) {
    engine::Log::Error("[SVGUtils] Cannot read the special artwork " + filepath);
    return {};
  }
  std::string line;
  // Every pass overwrites line, so the third one is left when the loop ends.
  for (int i = 0; i < 3; ++i)
    if (!std::getline(in, line)) {
      engine::Log::Error("[SVGUtils] The special artwork " + filepath + " has no third line");
      return {};
    }
  // Binary mode keeps the carriage return of Windows line endings, which would otherwise end up in
  // the data when no quote follows.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t comma = line.find(',');
  if (comma == std::string::npos) {
    engine::Log::Error("[SVGUtils] The third line of " + filepath + " holds no picture data");
    return {};
  }
  std::string rest = line.substr(comma + 1);
  size_t quote = rest.find('"');
  // Without a closing quote the rest of the line is taken as data.
  return quote == std::string::npos ? rest : rest.substr(0, quote);
}

std::optional<std::vector<uint8_t>> SVGUtils::DecodeBase64(std::string_view text) {
  return engine::Base64::Decode(text);
}
