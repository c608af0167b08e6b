#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/weak_ref.h"
#include "engine/math/matrix2d.h"
#include "engine/math/vector3.h"
#include "engine/vector/geometry.h"
#include "engine/vector/scene.h"
#include "engine/vector/tessellation_options.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

// Many shapes drawn as one mesh object: each shape is tessellated once, when it is added,
// and the mesh is rebuilt from the kept pieces. An off-screen picture that grows one
// shape at a time (the actions screen's replay) then costs one draw, not one per shape.
class MergedShapes {
 public:
  MergedShapes(engine::GameObject* parent, const std::string& name, engine::Vector3 localPosition,
               std::shared_ptr<engine::Material> material);

  // Tessellates the shape with its fill as it is now; returns the piece's number. The
  // piece is shown; the mesh changes at the next Rebuild.
  size_t Add(const engine::vector::Shape& shape, const engine::Matrix2D& transform,
             const engine::vector::TessellationOptions& options);
  void SetShown(size_t piece, bool shown);
  size_t Count() const { return pieces.size(); }
  // The mesh from the shown pieces, in the order they were added.
  void Rebuild();
  engine::GameObject* Object() const { return object.Get(); }

 private:
  engine::Ref<engine::GameObject> object;
  std::vector<std::vector<engine::vector::Geometry>> pieces;
  std::vector<bool> shown;
};
