#pragma once

#include <memory>

#include "engine/core/weak_ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
class Texture2D;
}  // namespace engine

// The camera of the gallery previews: an orthographic camera on the off-screen render
// layer only, drawing into its own square render texture. Its object stays inactive
// except in the frames that capture, so it costs nothing otherwise. It looks along -z
// with its up along -y, so a drawing built at 100 SVG units per world unit (y down, as
// in the file) appears upright, line art (z 0.5) over fills (z 0) over an embedded
// picture (z -1).
class PreviewCamera {
 public:
  // Creates the inactive camera object under parent with a size x size target.
  PreviewCamera(engine::GameObject* parent, int size);
  ~PreviewCamera();
  PreviewCamera(const PreviewCamera&) = delete;
  PreviewCamera& operator=(const PreviewCamera&) = delete;

  // False once the camera object is gone (its parent was destroyed).
  bool Alive() const;
  engine::Camera* GetCamera() const;
  const std::shared_ptr<engine::RenderTexture>& Target() const { return renderTexture; }

  // Frames the view box of a drawing whose stage origin lies at stage (world space).
  void Frame(engine::Vector3 stage, const engine::Rect& viewBox);
  void SetActive(bool active);
  // The target's pixels as a new size x size RGB24 texture (applied); null, with a log
  // line, when nothing can be read (no renderer).
  std::shared_ptr<engine::Texture2D> ReadBack(int size) const;

 private:
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::Camera> gradientCamera;  // the preview camera
  std::shared_ptr<engine::RenderTexture> renderTexture;
};
