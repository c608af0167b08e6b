/*
 * Checks what is remembered about the player between starts, along with the device services that
 * rating and sharing rely on. The session count, the automatic colouring switch, the rating mark
 * and the daily artworks pass through the preference store, and the tests read the stored values
 * directly as well as through the game's own calls. Much of the state is shared by the whole
 * process: the store, the player record, the settings and the URL opener. A test that installs its
 * own opener therefore takes it out again at the end.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/persistence/DailySaves.h"
#include "app/persistence/PlayerData.h"
#include "app/common/MPConstants.h"
#include "app/persistence/Utils.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/recording_url_opener.h"
#include "tests/app/persistence/data_folder.h"

namespace {

using engine::PlayerPrefs;

class PlayerRecord : public DataFolderTest {};

TEST_F(PlayerRecord, EachLoadCountsOneSession) {
  PlayerData::LoadPlayerData();
  EXPECT_EQ(PlayerData::Instance().sessionCount, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), 1);
  PlayerData::SavePlayerData();
  // The exact text is compared, so a member added to the saved record makes this fail.
  EXPECT_EQ(PlayerPrefs::GetString(MPConstants::PlayerData), R"({"sessionCount":1})");
  // The next start (or a try-again) counts one more, after a reopen of the store.
  PlayerPrefs::Close();
  // Dropping the record in memory while the store is closed makes the next count come from disk: 1
  // is read back and becomes 2.
  PlayerData::ResetInstance();
  PlayerPrefs::Open(engine::Application::ConfigPath());
  PlayerData::LoadPlayerData();
  EXPECT_EQ(PlayerData::Instance().sessionCount, 2);
  // Loading again without a reset also counts, so the number follows the loads and not the starts
  // of the process.
  PlayerData::LoadPlayerData();
  EXPECT_EQ(PlayerData::Instance().sessionCount, 3);
}

TEST_F(PlayerRecord, StoredRecordsWithOtherMembersOrDamageLoad) {
  // Members the record doesn't know are passed over without a warning, and the count goes on from
  // 8 to 9.
  PlayerPrefs::SetString(MPConstants::PlayerData, R"({"sessionCount":8,"coins":3,"nested":{"a":1}})");
  PlayerPrefs::SetInt("SessionCount", 8);
  engine::LogCapture log;
  PlayerData::LoadPlayerData();
  EXPECT_EQ(PlayerData::Instance().sessionCount, 9);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);

  // Text that can't be parsed costs a warning but not the count, which goes on from 9 to 10.
  PlayerPrefs::SetString(MPConstants::PlayerData, "{not json");
  PlayerData::LoadPlayerData();
  EXPECT_EQ(PlayerData::Instance().sessionCount, 10);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[PlayerData]"));
}

TEST_F(PlayerRecord, AutoColorToggling) {
  // The stored number works in reverse: 0, or nothing stored, means on and 1 means off. Toggling
  // returns the new stored number, not whether the feature is on.
  EXPECT_TRUE(PlayerData::IsAutoColorOn());
  EXPECT_EQ(PlayerData::ToggleAutoColor(), 1);
  EXPECT_FALSE(PlayerData::IsAutoColorOn());
  EXPECT_EQ(PlayerData::ToggleAutoColor(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(MPConstants::AutoColor), 0);
  // A number other than 0 reads as off. Toggling 5 gives 1, so the switch stays off this time, and
  // only the next toggle from 1 leads back to 0.
  PlayerPrefs::SetInt(MPConstants::AutoColor, 5);
  EXPECT_FALSE(PlayerData::IsAutoColorOn());
  EXPECT_EQ(PlayerData::ToggleAutoColor(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(MPConstants::AutoColor), 1);
}

TEST_F(PlayerRecord, RatingOpensTheStorePageOnce) {
  auto opener = std::make_shared<engine::RecordingUrlOpener>();
  // The opener records addresses instead of starting a browser. It is set for the whole process,
  // so it has to be removed at the end.
  engine::Device::SetUrlOpener(opener);
  EXPECT_EQ(SVG::Utils::GetAppUrl(), "https://play.google.com/store/apps/details?id=org.numbrush.game");
  // The setting replaces the address up to the question mark; the application id is still added
  // behind it.
  engine::Settings::Set("store.appDetailsUrl", "https://store.example/app");
  EXPECT_EQ(SVG::Utils::GetAppUrl(), "https://store.example/app?id=org.numbrush.game");
  // True means not rated yet. Rating stores 1 under "RateApp" and opens the page, and the answer
  // is false from then on.
  EXPECT_TRUE(SVG::Utils::NonRateApp());
  SVG::Utils::OnRateApp();
  EXPECT_FALSE(SVG::Utils::NonRateApp());
  EXPECT_EQ(PlayerPrefs::GetInt("RateApp"), 1);
  ASSERT_EQ(opener->opened.size(), 1u);
  EXPECT_EQ(opener->opened[0], "https://store.example/app?id=org.numbrush.game");
  engine::Device::SetUrlOpener(nullptr);
}

TEST(DeviceOpenUrl, RefusesOtherSchemesAndSpaces) {
  auto opener = std::make_shared<engine::RecordingUrlOpener>();
  engine::Device::SetUrlOpener(opener);
  engine::LogCapture log;
  // Each of these six is refused with one error, which gives the count of 6 below, and none
  // reaches the opener.
  for (const char* bad : {"file:///etc/passwd", "--help", "https://a b", "javascript:x", "https://a\nb", ""}) {
    EXPECT_FALSE(engine::Device::OpenURL(bad)) << bad;
  }
  EXPECT_TRUE(engine::Device::OpenURL("mailto:support@example.org"));
  // The scheme is matched without regard to upper or lower case.
  EXPECT_TRUE(engine::Device::OpenURL("HTTPS://example.org/x?y=1"));
  EXPECT_EQ(opener->opened.size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 6u);
  engine::Device::SetUrlOpener(nullptr);
}

TEST_F(PlayerRecord, DeviceReadsTheShellSettings) {
  EXPECT_EQ(engine::Device::Model(), "Desktop");
  EXPECT_EQ(engine::Device::ScreenWidth(), 0);
  engine::Settings::Set("device.model", "Pixel 7");
  engine::Settings::Set("device.kind", "Tablet");
  engine::Settings::Set("screen.width", "1080");
  // A negative size is no usable size and reads as 0, the same as a width that isn't set.
  engine::Settings::Set("screen.height", "-5");
  EXPECT_EQ(engine::Device::Model(), "Pixel 7");
  EXPECT_EQ(engine::Device::Kind(), "Tablet");
  EXPECT_EQ(engine::Device::ScreenWidth(), 1080);
  EXPECT_EQ(engine::Device::ScreenHeight(), 0);
  EXPECT_FALSE(engine::Device::OperatingSystem().empty());
  EXPECT_EQ(engine::Device::Sharing().ShareFile("x.png", "t"), engine::ShareResult::Unavailable);
}

TEST_F(PlayerRecord, DailySavesKeepsEachArtworkOnce) {
  EXPECT_TRUE(DailySaves::Load().empty());
  HDWallpaper art;
  art.wallpaper_image_thumb = "https://h/t/42.svg";
  art.image_order = 3;
  EXPECT_TRUE(DailySaves::Add(art));
  EXPECT_FALSE(DailySaves::Add(art));
  HDWallpaperList stored = DailySaves::Load();
  ASSERT_EQ(stored.size(), 1u);
  // The records are compared by value, because the stored one was rebuilt from JSON and is a
  // different object.
  EXPECT_EQ(*stored[0], art);
  nlohmann::json json = nlohmann::json::parse(PlayerPrefs::GetString(MPConstants::DailySaves));
  // The order stays a number in the stored text, and the id is written as a string even though it
  // was not set here.
  EXPECT_TRUE(json["HD_WALLPAPER"][0]["image_order"].is_number());
  EXPECT_TRUE(json["HD_WALLPAPER"][0]["id"].is_string());
  engine::LogCapture log;
  // A list of the wrong type reads as no saved artworks, with one warning.
  PlayerPrefs::SetString(MPConstants::DailySaves, R"({"HD_WALLPAPER":5})");
  EXPECT_TRUE(DailySaves::Load().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
