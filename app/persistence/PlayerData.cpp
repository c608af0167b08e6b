/*
 * Loads and saves the player's record as JSON in the preference store and counts the runs.
 * LoadPlayerData has to run once at the start of a run, since each call counts a session. The
 * counter and the automatic colour switch have preference keys of their own, so they outlive an
 * unreadable record.
 */
#include "app/persistence/PlayerData.h"

#include <limits>

#include "app/common/MPConstants.h"
#include "engine/core/log.h"
#include "engine/storage/json_mapping.h"
#include "engine/storage/player_prefs.h"

namespace {
constexpr std::string_view kSessionCountKey = "SessionCount";
}  // namespace

void PlayerData::LoadPlayerData() {
  std::string stored = engine::PlayerPrefs::GetString(MPConstants::PlayerData);
  PlayerData record;
  if (!stored.empty() && !record.FromJson(stored)) {
    engine::Log::Warning("[PlayerData] Stored player record is unreadable; starting from the defaults");
    record = PlayerData();
  }
  // The record must be current before CountSession, which writes into Instance() and so overrides
  // the sessionCount read from the JSON.
  SetInstance(std::move(record));
  CountSession();
}

void PlayerData::SavePlayerData() { engine::PlayerPrefs::SetString(MPConstants::PlayerData, Instance().ToJson()); }

void PlayerData::CountSession() {
  // A missing counter gives session 1 and a stored 7 gives 8; -3 and the largest int both give 1.
  int count = engine::PlayerPrefs::GetInt(kSessionCountKey, 0);
  // A damaged counter at the top of the range starts again rather than overflowing.
  count = count < 0 || count == std::numeric_limits<int>::max() ? 1 : count + 1;
  Instance().sessionCount = count;
  engine::PlayerPrefs::SetInt(kSessionCountKey, count);
}

bool PlayerData::IsAutoColorOn() { return engine::PlayerPrefs::GetInt(MPConstants::AutoColor, 0) == 0; }

int PlayerData::ToggleAutoColor() {
  int value = engine::PlayerPrefs::GetInt(MPConstants::AutoColor, 0) == 1 ? 0 : 1;
  engine::PlayerPrefs::SetInt(MPConstants::AutoColor, value);
  return value;
}

std::string PlayerData::ToJson() const {
  return engine::JsonMapping::Write(nlohmann::json{{"sessionCount", sessionCount}});
}

bool PlayerData::FromJson(const std::string& text) {
  std::optional<nlohmann::json> object = engine::JsonMapping::ParseObject(text, "PlayerData");
  if (!object) return false;
  engine::JsonMapping::Read(*object, "sessionCount", sessionCount, "PlayerData");
  return true;
}
