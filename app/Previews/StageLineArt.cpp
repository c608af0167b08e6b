#include "app/Previews/StageLineArt.h"

#include <vector>

#include "app/Previews/StageMesh.h"
#include "app/SVG/SVGUtils.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vector/tessellator.h"

void StageLineArt::Build(engine::vector::SceneNode& layer, engine::GameObject* stage,
                         const std::shared_ptr<engine::Material>& material, const std::string& artwork) {
  reused = mesh && !artwork.empty() && artwork == key;
  if (!reused) {
    key.clear();
    mesh.reset();
    if (layer.children.empty()) return;
    // Every shape placed as SVGUtils::CreateLines places it (by the layer's child 1, or
    // child 0 when alone).
    std::vector<engine::vector::Shape*> lineShapes;
    SVGUtils::GetLines(layer, lineShapes, 1.5f);
    engine::Matrix2D transform = SVGUtils::LinePlacement(layer);
    std::vector<engine::vector::Geometry> geometry;
    for (engine::vector::Shape* shape : lineShapes)
      engine::vector::Tessellator::TessellateShape(*shape, transform, SVGUtils::GetLowTesselationOptions(), geometry);
    mesh = engine::Mesh::Create("Lines");
    // Line art is mostly of one colour: then the mesh carries no colours and the
    // renderer's tint gives it.
    tint = StageMesh::Fill(*mesh, geometry);
    key = artwork;
  }
  engine::GameObject* object = engine::GameObject::Create("Lines", stage);
  object->SetLocalPosition({0, 0, 0.5f});
  auto* renderer = object->AddComponent<engine::MeshRenderer>();
  renderer->SetMesh(mesh);
  renderer->SetSharedMaterial(material);
  if (tint) renderer->tint = *tint;
}
