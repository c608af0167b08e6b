// The base of everything drawn in a canvas. Geometry is made in local space by
// Populate and kept until the rectangle, the pixel scale (for text) or a property
// changes, so an unchanged interface costs only the transform of its vertices each frame.
#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/ui/ui_mesh.h"

namespace engine {
class Texture;
}

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Multiplies color when drawn: the state tint of the widget the graphic belongs to.
  Color stateTint = Color::White();
  // Takes touches: the event system's hit test considers only raycast targets.
  bool raycastTarget = true;

  // Geometry for the current rectangle; pixelScale is screen pixels per canvas unit.
  const UIMesh& GetMesh(float pixelScale);
  virtual const Texture* MainTexture() const { return nullptr; }
  // Whether a point in local space hits this graphic (its rectangle by default).
  virtual bool HitTest(Vector2 local) const;
  // Asks for new geometry before the next draw.
  void SetVerticesDirty() { dirty = true; }
  RectTransform* GetRectTransform() const;

 protected:
  void Awake() override;
  virtual void Populate(UIMesh& mesh, const Rect& rect, float pixelScale) = 0;
  // True when the geometry must be rebuilt although nothing was marked dirty (text
  // rasterises at the pixel size it is shown at, and follows its glyph atlas).
  virtual bool IsStale(float pixelScale) const {
    (void)pixelScale;
    return false;
  }

 private:
  UIMesh mesh;
  bool dirty = true;
  Rect builtRect;
  mutable RectTransform* rectTransform = nullptr;
};

}  // namespace engine::ui
