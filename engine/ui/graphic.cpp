/*
 * Caches a graphic's mesh and its RectTransform: GetMesh calls the derived class's Populate only
 * when something changed, and HitTest uses the same local rectangle the mesh is built for.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Graphic::Awake() { rectTransform = RectTransform::Of(Object()); }

RectTransform* Graphic::GetRectTransform() const {
  // Serves calls made before Awake; a lookup that finds nothing is tried again next time.
  if (!rectTransform) rectTransform = Object() ? Object()->GetComponent<RectTransform>() : nullptr;
  return rectTransform;
}

const UIMesh& Graphic::GetMesh(float pixelScale) {
  RectTransform* rt = GetRectTransform();
  Rect rect = rt ? rt->GetRect() : Rect();
  if (dirty || !(rect == builtRect) || IsStale(pixelScale)) {
    // Populate adds to the mesh, so the old geometry has to go first.
    mesh.Clear();
    Populate(mesh, rect, pixelScale);
    builtRect = rect;
    dirty = false;
  }
  return mesh;
}

bool Graphic::HitTest(Vector2 local) const {
  RectTransform* rt = GetRectTransform();
  if (!rt) return false;
  Rect r = rt->GetRect();
  // Points exactly on an edge count as hits.
  return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

}  // namespace engine::ui
