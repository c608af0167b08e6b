/*
 * Turns each artwork hook into a single log line through one shared formatter, so both events keep
 * the same tag and layout.
 */
#include "app/MyFireBase.h"

#include "engine/core/log.h"

namespace {
void SendEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  engine::Log::Info("[Analytics] " + name + " " + parameter + "=" + value);
}
}  // namespace

void MyFireBase::SetCompletedArtwork(const std::string& artworkName) {
  SendEvent("level_end", "level_name", artworkName);
}

void MyFireBase::ShareArtwork(const std::string& artworkName) { SendEvent("share", "achievement_id", artworkName); }
