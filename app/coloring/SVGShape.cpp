/*
 * Turns one vector shape into a drawn mesh, usually with a collider, and switches its look during
 * play. Each builder places the object, settles the colour state and swaps the fill before it
 * makes the scene, because AttachMesh tessellates whatever the scene holds. Later colour changes
 * are tints on origMaterial; only a gradient fill rebuilds the mesh and its texture. Presses and
 * fills leave through static events, so the listener's answer comes back to FillIn by reference.
 */
#include "app/coloring/SVGShape.h"

#include "app/artwork/SVGUtils.h"
#include "app/coloring/ColoringSession.h"
#include "app/coloring/PicturePointer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/vector/tessellator.h"

using engine::vector::Fill;
using engine::vector::FillKind;
using engine::vector::Shape;

namespace {

// The first mesh, a gradient fill and a rebuild after a lost GL context all come through here, so
// they share the same tessellation options.
std::vector<engine::vector::Geometry> Tessellate(const engine::vector::Scene& scene) {
  return engine::vector::Tessellator::TessellateScene(scene, SVGUtils::GetHighTesselationOptions());
}

}  // namespace

void SVGShape::BuildObject(const Shape& baseShape, const engine::Matrix2D& baseTransform, int id,
                           engine::GameObject* parent) {
  (void)baseShape;
  (void)baseTransform;
  engine::GameObject* object = Object();
  if (parent && object->Parent() != parent) object->SetParent(parent, false);
  // The object stays at the origin with unit scale because the node's transform goes into the
  // scene instead; applying it here as well would count it twice.
  object->SetLocalPosition({0, 0, 0});
  object->SetLocalScale({1, 1, 1});
  shapeID = id;
}

// Needs the scene to be set already. Existing filter and renderer components are reused, so the
// object never gets a second pair from here.
void SVGShape::AttachMesh(const std::shared_ptr<engine::Material>& material, bool withGradientTexture) {
  engine::GameObject* object = Object();
  auto* filter = object->GetComponent<engine::MeshFilter>();
  if (!filter) filter = object->AddComponent<engine::MeshFilter>();
  filter->SetSharedMesh(engine::Mesh::Create(object->Name()));
  auto* renderer = object->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = object->AddComponent<engine::MeshRenderer>();
  myMeshRenderer = renderer->GetRef<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material);
  // Read back after the shared material is set. This is the material that tints are written to and
  // that Unhighlight puts back after a highlight.
  origMaterial = renderer->GetMaterial();
  std::vector<engine::vector::Geometry> geometry = Tessellate(scene);
  if (withGradientTexture) origMaterial->SetMainTexture(SVGUtils::GradientTexture(geometry));
  engine::Mesh& mesh = filter->GetMesh();
  SVGUtils::FillMesh(mesh, geometry);
  // Once drawn, the mesh keeps only its GPU copy; the collider keeps its own share of
  // the positions. A new GL context tessellates the shape again, as it shows now.
  engine::Ref<SVGShape> self = GetRef<SVGShape>();
  // The callback holds a weak reference, since it may run after the shape is gone. It reads the
  // scene when it runs, so a gradient filled in the meantime comes back as a gradient and not as
  // white.
  mesh.ReleaseAfterUpload([self](engine::Mesh& target) {
    if (SVGShape* shape = self.Get()) SVGUtils::FillMesh(target, Tessellate(shape->scene));
  });
}

// Must follow AttachMesh, because the collider takes its buffers from that mesh; without a mesh
// the shape simply gets no collider.
void SVGShape::AddCollider() {
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter || !filter->SharedMesh()) return;
  auto* collider = GetComponent<engine::MeshCollider>();
  if (!collider) collider = Object()->AddComponent<engine::MeshCollider>();
  // The collider shares the mesh's position and index buffers.
  collider->SetMesh(filter->SharedMesh()->SharedVertices(), filter->SharedMesh()->SharedTriangles());
  CheckMeshCollider();
}

void SVGShape::CreateNewScene(Shape& baseShape, const engine::Matrix2D& baseTransform, int id, bool isColored,
                              engine::GameObject* parent, const ShapeMaterials& materials, ColoringSession& session) {
  BuildObject(baseShape, baseTransform, id, parent);
  highlightMaterial = materials.highlight;
  // Only a shape with an outline can take a number and a collider here; without one it is just
  // drawn.
  bool outline = SVGUtils::HasOutline(baseShape);
  if (outline && baseShape.fill.kind == FillKind::Solid) {
    baseColor = baseShape.fill.color;
    // Fixed colours (black, white, transparent) carry no number.
    baseColorID = SVGUtils::IsFixedColor(baseColor) ? -1 : session.PaletteNumber(baseColor);
    // An unfilled numbered shape gets a white mesh, so that FillShape can later show the colour as
    // a tint. baseColor keeps the real colour, and shapes numbered -1 keep their own fill.
    if (baseColorID >= 0 && !isColored) baseShape.fill = Fill::Solid(engine::Color::White());
  }
  Object()->SetName("shape_" + std::to_string(id) + "_c" + std::to_string(baseColorID));
  scene = engine::vector::Scene::FromShape(baseShape, baseTransform);
  AttachMesh(materials.solid, false);
  if (!outline) return;
  if (SVGUtils::IsAutoFillColor(baseColor)) {
    // Black, white and transparent shapes carry no number: they fill by themselves.
    engine::Ref<SVGShape> self = GetRef<SVGShape>();
    // The fill comes one second later without a press. The return below skips AddCollider, so such
    // a shape cannot be tapped. The weak reference covers a shape destroyed during the wait.
    Invoke("FillShape", 1.0f, [self] {
      if (SVGShape* shape = self.Get()) shape->FillShape();
    });
    return;
  }
  AddCollider();
}

void SVGShape::CreateNewGradientScene(Shape& baseShape, const engine::Matrix2D& baseTransform, int id,
                                      bool isColored, engine::GameObject* parent, const ShapeMaterials& materials,
                                      ColoringSession& session) {
  BuildObject(baseShape, baseTransform, id, parent);
  highlightMaterial = materials.highlight;
  bool outline = SVGUtils::HasOutline(baseShape);
  if (outline) {
    // Cleared first, so that an object built again without a gradient does not fill with its
    // former one.
    gradientdFill.reset();
    if (baseShape.fill.IsGradient()) {
      gradientdFill = baseShape.fill;
      // The palette works with single colours, so the gradient's mean stands for it when the
      // number is looked up.
      baseColor = SVGUtils::GradientMean(baseShape.fill);
      baseColorID = session.PaletteNumber(baseColor);
      if (!isColored) baseShape.fill = Fill::Solid(engine::Color::White());
    }
  }
  Object()->SetName("shape_" + std::to_string(id) + "_c" + std::to_string(baseColorID));
  scene = engine::vector::Scene::FromShape(baseShape, baseTransform);
  // The gradient texture is made now only for a shape already coloured; otherwise the fill has
  // just been turned white and FillShape makes the texture later.
  AttachMesh(materials.gradient, isColored);
  if (outline) AddCollider();
}

void SVGShape::CreateFreestyleScene(Shape& baseShape, const engine::Matrix2D& baseTransform, int id, bool isColored,
                                    engine::GameObject* parent, const ShapeMaterials& materials) {
  // Stays transparent black even when a colour is restored below, so SaveFreestyleColors passes
  // over shapes not painted in this visit.
  baseColor = engine::Color(0, 0, 0, 0);
  BuildObject(baseShape, baseTransform, id, parent);
  highlightMaterial = materials.highlight;
  paintsOnHover = true;
  bool outline = SVGUtils::HasOutline(baseShape);
  restoredColor = engine::Color::White();
  // The saved colour must be taken before the next line replaces the fill with white.
  if (outline && isColored && baseShape.fill.kind == FillKind::Solid) restoredColor = baseShape.fill.color;
  if (outline) baseShape.fill = Fill::Solid(engine::Color::White());
  Object()->SetName("shape_" + std::to_string(id));
  scene = engine::vector::Scene::FromShape(baseShape, baseTransform);
  AttachMesh(materials.solid, false);
  if (origMaterial) origMaterial->SetMainColor(restoredColor);
  if (outline) AddCollider();
}

// Aims a sphere sweep from the main camera at the mesh's first vertex. An empty mesh has no vertex
// to aim at and is left alone.
void SVGShape::CheckMeshCollider() {
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter || !filter->SharedMesh() || filter->SharedMesh()->VertexCount() == 0) return;
  realPos = filter->SharedMesh()->Vertices().front();
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;  // nothing to be reached from (off-screen builds)
  engine::Vector3 from = camera->Object()->Position();
  engine::Vector3 target = Object()->TransformPoint(realPos);
  engine::Vector3 direction = target - from;
  // A vertex exactly at the camera gives a zero direction, which cannot be cast along, so the view
  // direction is used.
  if (direction.SqrMagnitude() == 0) direction = camera->Forward();
  auto* collider = GetComponent<engine::MeshCollider>();
  // "Among the objects that the all-hits sphere touches" is this collider's own sweep,
  // so the thousands of neighbours it would also touch are not tested here.
  bool layerCounts = Object()->layer >= 0 && Object()->layer < 32 &&
                     (engine::PhysicsWorld::kDefaultRaycastLayers & (1 << Object()->layer)) != 0;
  engine::RaycastHit hit;
  if (collider && layerCounts && collider->IsActiveAndEnabled() &&
      collider->SphereCast(engine::Ray(from, direction), 0.4f, hit, 12.0f))
    return;
  engine::Log::Warning("Broken collider||" + Object()->Name());
  // Also reached when the collider is missing or disabled, or when the layer is outside the
  // default raycast mask. Only z is mirrored, so x and y keep their place in the picture.
  Object()->SetLocalScale({1, 1, -1});
}

void SVGShape::Highlight() {
  if (auto* renderer = myMeshRenderer.Get()) renderer->SetSharedMaterial(highlightMaterial);
}

// The white tint lets the mesh's own colours show, which for a numbered shape not yet filled is
// plain white.
void SVGShape::Unhighlight() {
  auto* renderer = myMeshRenderer.Get();
  if (!renderer || !origMaterial) return;
  renderer->SetSharedMaterial(origMaterial);
  origMaterial->SetMainColor(engine::Color::White());
}

void SVGShape::ClearColor() {
  // Set before the renderer check, so the state that SaveFreestyleColors reads is right even when
  // nothing can be drawn.
  baseColor = engine::Color(0, 0, 0, 0);
  auto* renderer = myMeshRenderer.Get();
  if (!renderer || !origMaterial) return;
  renderer->SetSharedMaterial(origMaterial);
  origMaterial->SetMainColor(restoredColor);
}

void SVGShape::SetColor(engine::Color newColor) {
  baseColor = newColor;
  auto* renderer = myMeshRenderer.Get();
  if (!renderer || !origMaterial) return;
  renderer->SetSharedMaterial(origMaterial);
  origMaterial->SetMainColor(newColor);
}

void SVGShape::FillShape() {
  auto* renderer = myMeshRenderer.Get();
  if (hiddenWhenFilled) {
    // The embedded picture underneath shows through.
    Object()->SetActive(false);
  } else if (gradientdFill && renderer && origMaterial) {
    // The gradient goes back into the stored scene and not just into the mesh, so a later rebuild
    // from the scene shows it too.
    if (scene.root && !scene.root->shapes.empty()) scene.root->shapes[0].fill = *gradientdFill;
    std::vector<engine::vector::Geometry> geometry = Tessellate(scene);
    renderer->SetSharedMaterial(origMaterial);
    origMaterial->SetMainTexture(SVGUtils::GradientTexture(geometry));
    if (auto* filter = GetComponent<engine::MeshFilter>()) SVGUtils::FillMesh(filter->GetMesh(), geometry);
  } else if (renderer && origMaterial) {
    renderer->SetSharedMaterial(origMaterial);
    origMaterial->SetMainColor(baseColor);
  }
  // Raised last and on every path, even when there was nothing to draw with, so listeners see the
  // shape in its final state.
  OnFilled.Raise(*this);
}

bool SVGShape::FillIn() {
  // Starts false, so a press that no listener accepts counts as no change.
  bool filled = false;
  OnPressed.Raise(*this, filled);
  return filled;
}

void SVGShape::OnColliderPointerOver() {
  if (!paintsOnHover || !PicturePointer::PaintingAllowed()) return;
  FillIn();
}
