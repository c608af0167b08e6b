// libFuzzer target: the preference values the game reads back and parses, stored in the
// real preference store (in a folder of its own) and read through the game's own calls.
// The input is split at 0xFF bytes: the player record's JSON, the daily saves' JSON, then
// the session counter and the auto-colour flag as text of four bytes or as an integer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/persistence/DailySaves.h"
#include "app/persistence/PlayerData.h"
#include "app/common/MPConstants.h"
#include "engine/storage/player_prefs.h"
#include "fuzz/quiet_log.h"

namespace {

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || static_cast<unsigned char>(text[i]) == 0xFF) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// A part of exactly four bytes is stored as an integer, anything else as text.
void Store(std::string_view key, std::string_view value) {
  if (value.size() == 4) {
    int32_t number = 0;
    std::memcpy(&number, value.data(), 4);
    engine::PlayerPrefs::SetInt(key, number);
  } else {
    engine::PlayerPrefs::SetString(key, value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  static bool opened = [] {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("numbrush-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::PlayerPrefs::Open(folder.string());
    return true;
  }();
  (void)opened;
  std::vector<std::string_view> parts = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  parts.resize(4);
  engine::PlayerPrefs::DeleteAll();
  engine::PlayerPrefs::SetString(MPConstants::PlayerData, parts[0]);
  engine::PlayerPrefs::SetString(MPConstants::DailySaves, parts[1]);
  Store("SessionCount", parts[2]);
  Store(MPConstants::AutoColor, parts[3]);

  PlayerData::LoadPlayerData();
  if (PlayerData::Instance().sessionCount < 1) std::abort();  // counting never goes below one
  HDWallpaperList daily = DailySaves::Load();
  for (const HDWallpaperPtr& record : daily)
    if (!record) std::abort();
  DailySaves::Save(daily);
  if (DailySaves::Load().size() != daily.size()) std::abort();  // what was kept reads back whole
  (void)PlayerData::IsAutoColorOn();
  // The switch stores 0 (on) or 1 (off), and what it stored is what reads back.
  int flipped = PlayerData::ToggleAutoColor();
  if (flipped != 0 && flipped != 1) std::abort();
  if (PlayerData::IsAutoColorOn() != (flipped == 0)) std::abort();
  PlayerData::SavePlayerData();
  return 0;
}
