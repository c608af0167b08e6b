/*
 * Builds clips track by track and writes their values onto an object tree. AddTrack establishes
 * the key order that Evaluate depends on, and Sample wraps the time, finds each track's object and
 * applies the evaluated value. A clip stores no playback position, so several players can share
 * one and pass in their own time.
 */
#include "engine/ui/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

AnimationClip& AnimationClip::AddTrack(std::string path, AnimatedProperty property, std::vector<Keyframe> keys,
                                       Ease ease) {
  // Evaluate's end checks and segment search need ascending keys. The sort is not stable, so keys
  // with equal times may end up in either order.
  std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  if (!keys.empty()) length = std::max(length, keys.back().time);
  tracks.push_back({std::move(path), property, std::move(keys), ease});
  return *this;
}

// Times outside the keys hold the first or last value. With linear keys (0, 0) and (2, 10), time
// 0.5 gives t = 0.25 and the value 2.5.
float AnimationClip::Evaluate(const Track& track, float time) {
  const auto& k = track.keys;
  if (k.empty()) return 0;
  if (time <= k.front().time) return k.front().value;
  if (time >= k.back().time) return k.back().value;
  for (size_t i = 1; i < k.size(); ++i)
    if (time <= k[i].time) {
      float span = k[i].time - k[i - 1].time;
      float t = span > 0 ? (time - k[i - 1].time) / span : 1.0f;
      return k[i - 1].value + (k[i].value - k[i - 1].value) * Easing::Evaluate(track.ease, t);
    }
  return k.back().value;
}

void AnimationClip::Sample(GameObject* root, float time) const {
  if (!root) return;
  // With length 2, time 5 wraps to 1 and time 2 wraps to 0.
  if (loop && length > 0) time = std::fmod(time, length);
  for (const Track& track : tracks) {
    // The path is looked up on each call, and a track whose object is not found is skipped.
    GameObject* target = track.path.empty() ? root : root->FindChild(track.path);
    if (!target) continue;
    float v = Evaluate(track, time);
    switch (track.property) {
      case AnimatedProperty::Scale: target->SetLocalScale({v, v, v}); break;
      case AnimatedProperty::PositionX:
      case AnimatedProperty::PositionY: {
        bool x = track.property == AnimatedProperty::PositionX;
        if (auto* rt = target->GetComponent<RectTransform>()) {
          // The other axis is read back and kept, so X and Y tracks can run together.
          Vector2 p = rt->AnchoredPosition();
          rt->SetAnchoredPosition(x ? Vector2{v, p.y} : Vector2{p.x, v});
        } else {
          Vector3 p = target->LocalPosition();
          target->SetLocalPosition(x ? Vector3{v, p.y, p.z} : Vector3{p.x, v, p.z});
        }
        break;
      }
      case AnimatedProperty::Alpha:
        if (auto* group = target->GetComponent<CanvasGroup>()) group->alpha = v;
        else if (auto* g = target->GetComponent<Graphic>()) g->color.a = v;
        break;
      case AnimatedProperty::RotationZ: target->SetLocalEulerAngles({0, 0, v}); break;
      case AnimatedProperty::Active:
        // An Active track aimed at the root has no effect.
        if (target != root) target->SetActive(v >= 0.5f);
        break;
    }
  }
}

}  // namespace engine::ui
