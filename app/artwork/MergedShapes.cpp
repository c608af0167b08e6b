/*
 * Keeps the tessellated geometry of each added shape beside a shown flag and joins the shown ones
 * into the mesh of one game object. Add and SetShown change only these lists; the picture follows
 * at the next Rebuild.
 */
#include "app/artwork/MergedShapes.h"

#include "app/artwork/SVGUtils.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vector/tessellator.h"

MergedShapes::MergedShapes(engine::GameObject* parent, const std::string& name, engine::Vector3 localPosition,
                           std::shared_ptr<engine::Material> material) {
  engine::GameObject* created = engine::GameObject::Create(name, parent);
  created->SetLocalPosition(localPosition);
  created->AddComponent<engine::MeshFilter>();
  created->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  object = created->GetRef();
}

size_t MergedShapes::Add(const engine::vector::Shape& shape, const engine::Matrix2D& transform,
                         const engine::vector::TessellationOptions& options) {
  std::vector<engine::vector::Geometry> geometry;
  engine::vector::Tessellator::TessellateShape(shape, transform, options, geometry);
  pieces.push_back(std::move(geometry));
  shown.push_back(true);
  // Pieces are never removed, so the index stays valid and fits both lists.
  return pieces.size() - 1;
}

void MergedShapes::SetShown(size_t piece, bool value) {
  // An unknown piece number is ignored.
  if (piece < shown.size()) shown[piece] = value;
}

void MergedShapes::Rebuild() {
  engine::GameObject* target = object.Get();
  auto* filter = target ? target->GetComponent<engine::MeshFilter>() : nullptr;
  // The object is held by a reference that may have gone null, or may have lost its mesh filter;
  // then nothing is rebuilt.
  if (!filter) return;
  std::vector<engine::vector::Geometry> all;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (shown[i]) all.insert(all.end(), pieces[i].begin(), pieces[i].end());
  SVGUtils::FillMesh(filter->GetMesh(), all);
}
