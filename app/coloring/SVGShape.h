#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"
#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider_pointer_events.h"
#include "engine/vector/fill.h"
#include "engine/vector/scene.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine
class ColoringSession;

// The materials shape meshes are drawn with (the coloring scene's, handed over by its
// manager when the shape is built).
struct ShapeMaterials {
  std::shared_ptr<engine::Material> solid;      // solid and freestyle shapes
  std::shared_ptr<engine::Material> gradient;   // gradient shapes
  std::shared_ptr<engine::Material> highlight;  // highlighted shapes
};

// One shape object of the coloring scene: it tessellates its shape into a mesh, draws
// it white, highlighted, in its colour or with its gradient, and gives it a collider for
// taps. Built by SVGManager's walk with one of the three builders. A shape does not
// decide anything about play: it reports presses (OnPressed) and fills (OnFilled), and
// the manager, which listens, decides, keeps the tables and tells the rest.
class SVGShape : public engine::Component, public engine::ColliderPointerHandler {
 public:
  // A press on a shape (a tap's fill attempt, a stroke of paint): the listener that
  // decides sets filled when the shape changed. Raised by FillIn.
  static inline engine::Event<SVGShape&, bool&> OnPressed;
  // A shape now shows itself filled (numbered modes); the bookkeeping is the listener's.
  static inline engine::Event<SVGShape&> OnFilled;

  int baseColorID = -1;  // the colour number; -1 for none
  int shapeID = -1;      // the shape number
  engine::Ref<engine::MeshRenderer> myMeshRenderer;
  // The shape alone with its node's transform, kept for tessellating again.
  engine::vector::Scene scene;
  // Numbered modes: the colour the shape takes when filled. Freestyle: the colour
  // painted on it in this visit, transparent black while none.
  engine::Color baseColor{0, 0, 0, 0};
  // The gradient shown when the shape is filled.
  std::optional<engine::vector::Fill> gradientdFill;
  engine::Vector3 realPos;  // the mesh's first vertex, local (collider test)
  std::shared_ptr<engine::Material> origMaterial;
  // Freestyle: the colour restored from the progress file. The mesh stays white and
  // the tint shows this colour, so a painting (a tint) shows its own colour and an undo
  // back to nothing shows the restored one again.
  engine::Color restoredColor = engine::Color::White();
  // A special artwork's shapes hide when filled, so the embedded picture shows through.
  bool hiddenWhenFilled = false;
  // Freestyle shapes paint while the pointer is held over them.
  bool paintsOnHover = false;

  // A solid shape of the numbered modes; baseShape's fill may be replaced by white. Its
  // colour takes its number from the session's palette (added there when new).
  void CreateNewScene(engine::vector::Shape& baseShape, const engine::Matrix2D& baseTransform, int id,
                      bool isColored, engine::GameObject* parent, const ShapeMaterials& materials,
                      ColoringSession& session);
  // A gradient shape of the numbered modes.
  void CreateNewGradientScene(engine::vector::Shape& baseShape, const engine::Matrix2D& baseTransform, int id,
                              bool isColored, engine::GameObject* parent, const ShapeMaterials& materials,
                              ColoringSession& session);
  // A shape of freestyle mode.
  void CreateFreestyleScene(engine::vector::Shape& baseShape, const engine::Matrix2D& baseTransform, int id,
                            bool isColored, engine::GameObject* parent, const ShapeMaterials& materials);
  // Makes sure the collider can be hit from the main camera; otherwise logs
  // "Broken collider||" with the object's name and mirrors the object along z.
  void CheckMeshCollider();

  void Highlight();
  void Unhighlight();
  // Shows the shape filled (hidden in a special artwork), then reports it (OnFilled).
  void FillShape();
  void ClearColor();
  void SetColor(engine::Color newColor);
  // The fill attempt, reported to whoever decides (OnPressed): numbered modes, a tap's
  // fill of the selected colour; freestyle, painting with the paint colour. True when
  // the shape changed.
  bool FillIn();
  // Freestyle painting: each frame the pointer is over this shape with the primary
  // button or finger down (and not over the interface or the palette).
  void OnColliderPointerOver() override;

 private:
  // Placement, the scene of one shape, the mesh holder and the renderer.
  void BuildObject(const engine::vector::Shape& baseShape, const engine::Matrix2D& baseTransform, int id,
                   engine::GameObject* parent);
  void AttachMesh(const std::shared_ptr<engine::Material>& material, bool withGradientTexture);
  void AddCollider();

  std::shared_ptr<engine::Material> highlightMaterial;
};
