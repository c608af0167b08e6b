// Animation clips: named tracks of keyframes eased between keys, each track on an
// object found by a child path from the animated root ("" = the root itself). Clips
// are shared (std::shared_ptr) by the players and animators that run them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/easing.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// What a track of a clip animates on its object.
enum class AnimatedProperty {
  Scale,        // uniform local scale
  PositionX,    // anchored position (local position without a RectTransform)
  PositionY,
  Alpha,        // the CanvasGroup's alpha, else the Graphic's colour alpha
  RotationZ,    // degrees
  Active,       // >= 0.5 active
};

struct Keyframe {
  float time = 0;
  float value = 0;
};

class AnimationClip {
 public:
  struct Track {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Scale;
    std::vector<Keyframe> keys;  // by ascending time
    Ease ease = Ease::Linear;
  };

  explicit AnimationClip(std::string name = {}) : name(std::move(name)) {}
  static std::shared_ptr<AnimationClip> Create(std::string name) { return std::make_shared<AnimationClip>(std::move(name)); }

  const std::string& Name() const { return name; }
  bool loop = false;
  // Adds a track; the clip's length grows to its last key.
  AnimationClip& AddTrack(std::string path, AnimatedProperty property, std::vector<Keyframe> keys,
                          Ease ease = Ease::Linear);
  float Length() const { return length; }
  const std::vector<Track>& Tracks() const { return tracks; }
  // Applies every track at time (clamped to the clip, or wrapped when looping).
  void Sample(GameObject* root, float time) const;
  static float Evaluate(const Track& track, float time);

 private:
  std::string name;
  std::vector<Track> tracks;
  float length = 0;
};

}  // namespace engine::ui
