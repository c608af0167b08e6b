/*
 * Stores clips by name and runs one at a time. Both Play forms end in the named one, which resets
 * the time and samples the clip; Update then advances and samples it until it ends or Stop clears
 * it.
 */
#include "engine/ui/animation_player.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::ui {

// A null clip is ignored and a repeated name replaces the entry. A clip already playing carries
// on, since playing holds its own reference.
void AnimationPlayer::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& clipName) {
  if (clip) clips[clipName] = std::move(clip);
}

std::shared_ptr<AnimationClip> AnimationPlayer::GetClip(const std::string& clipName) const {
  auto it = clips.find(clipName);
  return it == clips.end() ? nullptr : it->second;
}

bool AnimationPlayer::Play(const std::string& clipName) {
  auto clip = GetClip(clipName);
  if (!clip) {
    Log::Warning("[UI] No animation clip '" + clipName + "' on " + (Object() ? Object()->Name() : std::string()));
    return false;
  }
  playing = clip;
  playingName = clipName;
  time = 0;
  // Applies the opening pose at once instead of waiting for the next Update.
  clip->Sample(Object(), 0);
  return true;
}

bool AnimationPlayer::Play() {
  if (!defaultClip) return false;
  if (!GetClip(defaultClip->Name())) AddClip(defaultClip, defaultClip->Name());
  return Play(defaultClip->Name());
}

void AnimationPlayer::Stop() {
  playing.reset();
  playingName.clear();
}

void AnimationPlayer::OnEnable() {
  if (playAutomatically) Play();
}

void AnimationPlayer::Update() {
  if (!playing) return;
  time += Time::DeltaTime();
  std::shared_ptr<AnimationClip> clip = playing;
  clip->Sample(Object(), time);
  if (!clip->loop && time >= clip->Length()) {
    // Stop clears playingName, so the name is copied first. Stopping before the event lets a
    // handler start another clip without having it stopped here.
    std::string ended = playingName;
    Stop();
    clipEnded.Raise(ended);
  }
}

}  // namespace engine::ui
