#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/vector3.h"
#include "engine/vector/geometry.h"
#include "engine/vector/scene.h"
#include "engine/vector/tessellation_options.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Texture2D;
}  // namespace engine

// Static helpers shared by the coloring scene and the off-screen pictures (previews,
// the actions screen, the share picture): tessellation option sets, the six-digit
// colour text of progress files, collecting a layer's line and fill shapes, building
// line and fill meshes, and the embedded picture of a special artwork. Meshes are
// filled at 100 SVG units per world unit without turning the y axis.
class SVGUtils {
 public:
  static constexpr float kPixelsPerUnit = 100.0f;
  // The tolerance shared with the coloring camera's zoom limits.
  static constexpr float EPSILON = 0.001f;

  // Coarse: number markers and gallery previews.
  static engine::vector::TessellationOptions GetLowTesselationOptions();
  // The actions screen preview.
  static engine::vector::TessellationOptions GetNormalTesselationOptions();
  // Every shape and line mesh of the coloring scene, gradient fills, the share picture.
  static engine::vector::TessellationOptions GetHighTesselationOptions();
  // The high options with the cord deviation set to `screenPixels` on a screen whose
  // larger side has `screenSide` pixels when the camera's size (half the view's height
  // in world units) is closestZoom: what the line art needs to stay smooth at the
  // closest zoom, and no finer. The high options when an argument is not positive.
  static engine::vector::TessellationOptions GetZoomTesselationOptions(float closestZoom, float screenSide,
                                                                       float screenPixels);

  // Six upper-case hex digits RRGGBB (channels clamped, rounded half to even; alpha
  // dropped): (1, 0.5, 0, 1) gives "FF8000".
  static std::string ColorToHex(engine::Color color);
  // The colour of the first six characters read as RRGGBB (either case), alpha 1;
  // nothing for shorter text or other characters.
  static std::optional<engine::Color> HexToColor(std::string_view hex);

  // The four colours compared with tolerance (Color::ApproximatelyEquals).
  static bool IsSkipColor(engine::Color color) { return color.ApproximatelyEquals(engine::Color::Magenta()); }
  // Opaque black, opaque white or transparent black: shapes filled by themselves.
  static bool IsAutoFillColor(engine::Color color);
  static bool IsFixedColor(engine::Color color) { return IsAutoFillColor(color) || IsSkipColor(color); }
  // A solid fill of the skip colour: a number marker.
  static bool IsMarker(const engine::vector::Shape& shape);
  // Only a shape whose first contour has more than one segment gets a number and a collider.
  static bool HasOutline(const engine::vector::Shape& shape);
  // Each channel (alpha included) averaged over the gradient's stops.
  static engine::Color GradientMean(const engine::vector::Fill& fill);

  // Appends every shape of the node's subtree (depth first) to linesList and multiplies
  // each stroke's half thickness by thicknes. Changes the shapes in place: collect a
  // parsed scene once.
  static void GetLines(engine::vector::SceneNode& node, std::vector<engine::vector::Shape*>& linesList,
                       float thicknes);
  // Appends the subtree's fill shapes: gradient fills and solid fills other than the
  // skip colour (markers and shapes without fill are left out).
  static void GetShapes(engine::vector::SceneNode& node, std::vector<engine::vector::Shape*>& shapes);

  // Where the line art is placed: the transform of the layer's child 1 (child 0 when it
  // has only one); identity without children.
  static engine::Matrix2D LinePlacement(const engine::vector::SceneNode& node);
  // One mesh object per line shape under imageParent at local position pos, every mesh
  // placed by the transform of the node's child 1 (child 0 when it has only one).
  static void CreateLines(const engine::vector::SceneNode& node, const std::vector<engine::vector::Shape*>& linesList,
                          engine::GameObject* imageParent, const engine::vector::TessellationOptions& options,
                          engine::Vector3 pos);
  // The same lines as one mesh object named "Lines": the shapes' triangles in list
  // order, so they overlap as separate objects drawn in that order would. Built piece
  // by piece, without holding the whole layer's geometry.
  static void CreateMergedLines(const engine::vector::SceneNode& node,
                                const std::vector<engine::vector::Shape*>& linesList, engine::GameObject* imageParent,
                                const engine::vector::TessellationOptions& options, engine::Vector3 pos);
  // One object per fill shape under imageParent: solid shapes as meshes, gradients as
  // meshes with their gradient texture, markers left empty. With isSpecial every fill
  // first becomes white (gradients then stay empty).
  static void CreateGradientShape(engine::GameObject* imageParent,
                                  const std::vector<engine::vector::Shape*>& Currentlines,
                                  const engine::Matrix2D& matrx, const engine::vector::TessellationOptions& options,
                                  bool isSpecial);
  static void CreateSingleGradientShape(engine::GameObject* imageParent, engine::vector::Shape& currentShape,
                                        const engine::Matrix2D& matrx,
                                        const engine::vector::TessellationOptions& options, bool isSpecial);
  // One object for a shape painted in the stored colour text freestyleColor (RRGGBB);
  // left empty for the skip colour or unreadable text.
  static void CreateFreestyletShape(engine::GameObject* imageParent, engine::vector::Shape& currentShape,
                                    const std::string& freestyleColor, const engine::Matrix2D& matrx,
                                    const engine::vector::TessellationOptions& options);

  // The Base64 text of a special artwork's embedded picture: on the file's third line,
  // after its first comma, up to the next double quote. Empty when the file cannot be
  // read or has no such line.
  static std::string GetSpecialImageAsBase64String(const std::string& filepath);
  // Standard Base64 (padding optional, line breaks and spaces skipped); nothing for
  // other characters.
  static std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

  // Fills mesh from geometry at 100 units per world unit, no flip.
  static void FillMesh(engine::Mesh& mesh, const std::vector<engine::vector::Geometry>& geometry);
  // The gradient texture of the sprite built from geometry (100 units per world unit,
  // centred, gradient resolution 128, y flipped), as the "_MainTex" of gradient meshes.
  static std::shared_ptr<engine::Texture2D> GradientTexture(const std::vector<engine::vector::Geometry>& geometry);
  // A new object under parent at local (0, 0, 0) drawing the shape with material.
  static engine::GameObject* CreateMeshObject(engine::GameObject* parent, const engine::vector::Shape& shape,
                                              const engine::Matrix2D& matrx,
                                              const engine::vector::TessellationOptions& options,
                                              const std::shared_ptr<engine::Material>& material, bool gradient);
};
