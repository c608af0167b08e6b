#pragma once

#include <string>

#include "app/common/singleton/SingletonData.h"

// The player record, kept as JSON under the preference "PlayerData"; one current record.
class PlayerData : public SingletonData<PlayerData> {
 public:
  int sessionCount = 0;  // this run's session number, copied from "SessionCount" at load

  // Reads "PlayerData" (defaults when empty or unreadable, with a warning for the latter),
  // makes it the current record, then CountSession().
  static void LoadPlayerData();
  // Writes the current record as JSON to "PlayerData".
  static void SavePlayerData();
  // sessionCount = "SessionCount" + 1, stored back to "SessionCount".
  static void CountSession();

  // "AutoColor" 0 (the default): a finished colour moves on to the next one by itself.
  static bool IsAutoColorOn();
  // Flips "AutoColor" as the settings switch does: 1 becomes 0, any other value becomes 1
  // (so a stored 5, which reads as off, stays off as 1). Gives the new value.
  static int ToggleAutoColor();

  std::string ToJson() const;
  // Unknown members are ignored and missing ones keep the defaults; false (record
  // unchanged, one warning) for text that is not a JSON object.
  bool FromJson(const std::string& text);
};
