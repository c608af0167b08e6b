// Holds the mesh of an object, for its MeshRenderer and its collider.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> value);
  // The mesh, created empty on first use.
  Mesh& GetMesh();

 private:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
