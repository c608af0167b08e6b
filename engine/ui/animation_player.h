// Plays named clips on its object (one at a time), advancing with game time in Update.
// clipEnded is raised with the clip's name when a clip that does not loop reaches its
// end.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/animation_clip.h"

namespace engine::ui {

class AnimationPlayer : public Component {
 public:
  std::shared_ptr<AnimationClip> defaultClip;
  bool playAutomatically = false;
  Event<const std::string&> clipEnded;

  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& clipName);
  std::shared_ptr<AnimationClip> GetClip(const std::string& clipName) const;
  size_t ClipCount() const { return clips.size(); }
  // Starts a clip from its beginning; false (with a warning) for an unknown name.
  bool Play(const std::string& clipName);
  // Plays defaultClip; false when there is none.
  bool Play();
  void Stop();
  bool IsPlaying() const { return playing != nullptr; }
  bool IsPlaying(const std::string& clipName) const { return playing && playingName == clipName; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  std::map<std::string, std::shared_ptr<AnimationClip>> clips;
  std::shared_ptr<AnimationClip> playing;
  std::string playingName;
  float time = 0;
};

}  // namespace engine::ui
