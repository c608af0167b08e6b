// Tweens: scale tweens of objects over scaled game time with an easing curve and a
// completion callback, and delayed calls. Tweens advance once per frame, at its start;
// a tween whose object is destroyed ends without its callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/weak_ref.h"
#include "engine/math/vector3.h"
#include "engine/ui/easing.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Tween {
 public:
  struct Handle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
  };

  // Tweens the object's local scale from its current value to target.
  static Handle ScaleTo(GameObject* object, Vector3 target, float seconds, Ease ease,
                        std::function<void()> onComplete = {});
  // Calls call after delay seconds of game time (dropped when owner, if given, dies).
  static Handle DelayedCall(float seconds, std::function<void()> call, GameObject* owner = nullptr);
  // Stops a tween or delayed call without its callback.
  static void Kill(Handle handle);
  // Stops every tween of the object.
  static void KillAll(GameObject* object);
  static bool IsActive(Handle handle);
  static size_t ActiveCount();

  // Advances every tween (the interface system calls it each frame).
  static void Advance(float deltaSeconds);
  // Drops everything (a new engine).
  static void Reset();

 private:
  struct Entry {
    uint64_t id;
    Ref<GameObject> target;
    bool hasTarget;
    bool isScale;
    Vector3 from, to;
    float duration, elapsed = 0;
    Ease ease;
    std::function<void()> onComplete;
    bool killed = false;
  };
  static std::vector<Entry>& Entries();
};

}  // namespace engine::ui
