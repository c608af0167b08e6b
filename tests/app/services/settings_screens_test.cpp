/*
 * Opens the settings screen from its prefab in an engine stepped by hand, calls its handlers as
 * the buttons would, and checks preferences, labels, switches and the addresses handed to the
 * system. The phone and tablet layouts live in one screen and are updated together, though only
 * the one for the device is active. A recording opener takes the place of the system's, so
 * addresses are collected and no program starts. Preferences, device type and reachability are set
 * before the screen opens, because its first frame fills in the labels.
 */
#include "app/settings/SettingsScreens.h"

#include <gtest/gtest.h>

#include "app/settings/SettingSwitch.h"
#include "engine/ui/scroll_rect.h"

#include <cstdlib>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/UIPrefabs.h"
#include "app/common/ScreenNames.h"
#include "app/common/MPConstants.h"
#include "app/common/PlatformDetect.h"
#include "app/persistence/Utils.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/settings.h"
#include "engine/device/clipboard.h"
#include "engine/device/device.h"
#include "engine/device/recording_url_opener.h"
#include "engine/core/screen.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"
#include "engine/ui/text.h"
#include "tests/support/services_server.h"

namespace {

// The active object showing that text, or null.
engine::GameObject* ShowingText(const std::string& fragment) {
  // A part of the text is enough. The walk does not stop at a match, so with several the last one
  // visited is returned. ActiveInHierarchy also rules out texts whose parent is hidden, such as
  // those of the other layout.
  engine::GameObject* found = nullptr;
  engine::Engine::Instance().Scenes().ForEachObject([&](engine::GameObject& o) {
    if (auto* text = o.GetComponent<engine::ui::Text>();
        text && o.ActiveInHierarchy() && text->GetText().find(fragment) != std::string::npos)
      found = &o;
  });
  return found;
}

class SettingsScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder for each test keeps stored switches from reaching the next one.
    static int run = 0;
    folder = servicestest::ServicesServer::Folder() + "/settings-" + std::to_string(++run);
    engine::Application::Configure({folder + "/data", folder + "/config", {}});
    engine::PlayerPrefs::Open(engine::Application::ConfigPath());
    engine::Settings::Set("net.reachability", "online");
    // A fixed portrait size keeps the layout independent of the machine that runs the tests.
    engine::Screen::SetSize(1080, 1920);
    // The fixture shares ownership with the device, so a test can read the opened addresses
    // afterwards.
    opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::Device::SetUrlOpener(opener);
    harness = std::make_unique<engine::EngineHarness>();
    // Open creates the screen by its prefab path, so the prefabs must be registered by then.
    UIPrefabs::Register();
  }
  void TearDown() override {
    harness.reset();
    // The device type is a global, and the table test ends on its tablet round; later tests expect
    // a phone.
    PlatformDetect::DeviceType = DeviceType::PHONE;
    engine::Device::SetUrlOpener(nullptr);
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    engine::Screen::Reset();
  }

  // Store preferences and choose the device type before calling this. The pointer belongs to the
  // screen's object and is void once that is destroyed.
  SettingsScreens* Open() {
    engine::GameObject* object =
        engine::Resources::Instantiate(std::string("Prefabs/UI/Screens/") + ScreenNames::SETTINGS_SCREEN);
    harness->Step();  // the first activation sets the labels
    return object->GetComponent<SettingsScreens>();
  }
  static std::string Label(const engine::Ref<engine::ui::Text>& text) { return text.Get()->GetText(); }
  // Both layouts must always agree.
  static void ExpectLabels(SettingsScreens* s, const char* notification, const char* autoNext) {
    EXPECT_EQ(Label(s->textNotification), notification);
    EXPECT_EQ(Label(s->textNotificationTablet), notification);
    EXPECT_EQ(Label(s->autoNextNumber), autoNext);
    EXPECT_EQ(Label(s->autoNextNumberTablet), autoNext);
  }

  std::string folder;
  std::shared_ptr<engine::RecordingUrlOpener> opener;
  std::unique_ptr<engine::EngineHarness> harness;
};

// Stored values, the labels they give, and what two presses of each switch do.
TEST_F(SettingsScreensTest, LabelTableAndSwitchesInBothLayouts) {
  struct Case {
    std::optional<int> stored;
    const char* notification;
    const char* autoNext;
    int afterOne;  // "1 becomes 0, anything else 1"
  };
  // The label names what a press would do, so a missing value or 0, meaning on, reads as the offer
  // to disable notifications. Values over two presses: none gives 1 then 0, 1 gives 0 then 1, and
  // 5 gives 1 then 0.
  const Case cases[] = {
      {std::nullopt, SettingsScreens::kDisableNotification, SettingsScreens::kAutoNextOn, 1},
      {0, SettingsScreens::kDisableNotification, SettingsScreens::kAutoNextOn, 1},
      {1, SettingsScreens::kActivateNotification, SettingsScreens::kAutoNextOff, 0},
      {5, SettingsScreens::kActivateNotification, SettingsScreens::kAutoNextOff, 1},
  };
  for (DeviceType kind : {DeviceType::PHONE, DeviceType::TABLET}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "tablet " << (kind == DeviceType::TABLET) << " stored "
                                      << (c.stored ? std::to_string(*c.stored) : "none"));
      PlatformDetect::DeviceType = kind;
      // The round before leaves values behind; without this the rows for "none" would not start
      // empty.
      engine::PlayerPrefs::DeleteAll();
      if (c.stored) {
        engine::PlayerPrefs::SetInt(MPConstants::Notification, *c.stored);
        engine::PlayerPrefs::SetInt(MPConstants::AutoColor, *c.stored);
      }
      SettingsScreens* s = Open();
      // Just one layout is visible, yet ExpectLabels reads both, so the hidden one must be kept up
      // to date too.
      EXPECT_EQ(s->contentTablet.Get()->ActiveSelf(), kind == DeviceType::TABLET);
      EXPECT_EQ(s->contentPhone.Get()->ActiveSelf(), kind != DeviceType::TABLET);
      ExpectLabels(s, c.notification, c.autoNext);

      s->DisableNotification();
      s->OnAutoNextColor();
      EXPECT_EQ(engine::PlayerPrefs::GetInt(MPConstants::Notification), c.afterOne);
      EXPECT_EQ(engine::PlayerPrefs::GetInt(MPConstants::AutoColor), c.afterOne);
      // A stored 5 flips to 1 and keeps the second row's labels.
      ExpectLabels(s, c.afterOne == 1 ? SettingsScreens::kActivateNotification : SettingsScreens::kDisableNotification,
                   c.afterOne == 1 ? SettingsScreens::kAutoNextOff : SettingsScreens::kAutoNextOn);
      s->DisableNotification();
      s->OnAutoNextColor();
      // The first press always leaves 0 or 1, so the second gives the opposite: 1 - 1 = 0, or 1 -
      // 0 = 1.
      EXPECT_EQ(engine::PlayerPrefs::GetInt(MPConstants::Notification), 1 - c.afterOne);
      ExpectLabels(s, c.afterOne == 1 ? SettingsScreens::kDisableNotification : SettingsScreens::kActivateNotification,
                   c.afterOne == 1 ? SettingsScreens::kAutoNextOn : SettingsScreens::kAutoNextOff);
      // The step lets the destruction take effect before the next round opens another screen.
      engine::GameObject::Destroy(s->Object());
      harness->Step();
    }
  }
}

// The switch rows show their state: on while the label reads the setting's on text, in
// both layouts; the entries scroll (a landscape window is shorter than their list).
TEST_F(SettingsScreensTest, SwitchesShowTheStateAndTheEntriesScroll) {
  SettingsScreens* s = Open();
  // Gives null for a missing row or a row without a switch, so the ASSERT below reports it before
  // the states are read through these pointers.
  auto switchOf = [](const engine::Ref<engine::GameObject>& layout, const char* name) {
    engine::GameObject* row = layout.Get()->FindChild(std::string("Rows/") + name);
    return row ? row->GetComponent<SettingSwitch>() : nullptr;
  };
  for (const auto* layout : {&s->contentPhone, &s->contentTablet}) {
    SettingSwitch* notification = switchOf(*layout, "NotificationBt");
    SettingSwitch* autoNext = switchOf(*layout, "AutoNextBt");
    ASSERT_TRUE(notification && autoNext);
    EXPECT_NE(layout->Get()->GetComponent<engine::ui::ScrollRect>(), nullptr);
  }
  // On a phone the tablet layout starts hidden. It is activated so that its switches follow the
  // changes too.
  s->contentTablet.Get()->SetActive(true);
  harness->Step();
  // Takes one switch from each layout, notifications on the phone and auto-next on the tablet. The
  // frame before reading gives the switches time to pick up the new value.
  auto states = [&] {
    harness->Step();
    return std::pair{switchOf(s->contentPhone, "NotificationBt")->IsOn(), switchOf(s->contentTablet, "AutoNextBt")->IsOn()};
  };
  // Nothing is stored yet, so both are on. Each handler then flips its own value and leaves the
  // other: (true, true), (false, true), (false, false), (true, false).
  EXPECT_EQ(states(), std::pair(true, true));
  s->DisableNotification();
  EXPECT_EQ(states(), std::pair(false, true));
  s->OnAutoNextColor();
  EXPECT_EQ(states(), std::pair(false, false));
  s->DisableNotification();
  EXPECT_EQ(states(), std::pair(true, false));
}

TEST(SettingsScreensEscape, MyEscapeURLWritesSpacesAsPercentTwentyAndEscapesTheRest) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Text beyond ASCII is escaped byte by byte in UTF-8: é is the bytes C3 A9 and becomes %C3%A9,
  // the euro sign has three bytes and so three escapes. The hyphen and the dots of a version stay
  // as they are.
  const Case cases[] = {
      {"Support", "Support"},
      {"App version -2.1.0", "App%20version%20-2.1.0"},
      {"a+b", "a%2Bb"},  // a plus of the text stays a plus, not a space
      {"  ", "%20%20"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf%C3%A9%20%E2%82%AC"},
      {"?&=#/:@%", "%3F%26%3D%23%2F%3A%40%25"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsScreens::MyEscapeURL(c.in), c.out) << c.in;
}

TEST_F(SettingsScreensTest, SupportAndSuggestionMailAddressesExactly) {
  engine::Settings::Set("support.email", "help@numbrush.test");
  SettingsScreens* s = Open();
  s->ContactUs();
  s->Suggestion();
  ASSERT_EQ(opener->opened.size(), 2u);
  // The body is expected through MyEscapeURL, whose results the table above pins down, because the
  // version can change.
  EXPECT_EQ(opener->opened[0], "mailto:help@numbrush.test?subject=Support&body=" +
                                   SettingsScreens::MyEscapeURL("App version -" + engine::Application::Version()));
  // A suggestion keeps the body field although it is empty.
  EXPECT_EQ(opener->opened[1], "mailto:help@numbrush.test?subject=Suggestion&body=");
}

TEST_F(SettingsScreensTest, AnAddressThatCouldAddFieldsIsRefused) {
  // In a mailto address a question mark begins the header fields, so this setting would add a
  // second recipient. The whole address is refused, not cut at the mark, and nothing is opened.
  engine::Settings::Set("support.email", "help@numbrush.test?cc=other@x.test");
  SettingsScreens* s = Open();
  s->ContactUs();
  EXPECT_TRUE(opener->opened.empty());
}

TEST_F(SettingsScreensTest, OfflineShareContactAndSuggestionDoNothingWhileRateAndPolicyWork) {
  engine::Settings::Set("net.reachability", "offline");
  SettingsScreens* s = Open();
  s->ShareApp();
  s->ContactUs();
  s->Suggestion();
  // A share panel would need a frame to appear, so one runs before its absence is checked.
  harness->Step();
  EXPECT_TRUE(opener->opened.empty());
  // "E-mail" is an entry of the share panel, so not finding it shows that the panel stayed closed.
  EXPECT_EQ(ShowingText("E-mail"), nullptr);
  s->RateUs();
  ASSERT_EQ(opener->opened.size(), 1u);
  // Rating also leaves a mark in the preferences, even without a connection.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("RateApp"), 1);
  s->OpenPolicy();
  EXPECT_TRUE(s->policy.Get()->ActiveSelf());
  s->ClosePolicy();
  EXPECT_FALSE(s->policy.Get()->ActiveSelf());
}

TEST_F(SettingsScreensTest, SharingTheAppOffersToCopyOrMailTheStoreAddress) {
  SettingsScreens* s = Open();
  s->ShareApp();
  harness->RunFrames(30);
  // The store address is expected because the tests' environment sets the share link to it; the
  // built-in default is the homepage.
  std::string address = SVG::Utils::GetAppUrl();
  EXPECT_NE(ShowingText(address), nullptr);
  ASSERT_NE(ShowingText("Copy link"), nullptr);
  engine::GameObject* mail = ShowingText("E-mail");
  ASSERT_NE(mail, nullptr);
  // The text found is only the caption. The button that reacts to a press sits on its parent.
  mail->Parent()->GetComponent<engine::ui::Button>()->Press();
  ASSERT_EQ(opener->opened.size(), 1u);
  // The recipient is left empty for the player to fill in. The address goes into the body escaped,
  // so its colon and slashes become %3A and %2F.
  EXPECT_EQ(opener->opened[0], "mailto:?subject=Numbrush&body=" + SettingsScreens::MyEscapeURL(address));
}

// "Rate us" and "Share the app" open the link settings, the homepage by default; with no
// program to open an address it goes to the clipboard and a toast says so.
TEST_F(SettingsScreensTest, LinksDefaultToTheHomepageAndFallBackToTheClipboard) {
  // The tests' environment keeps the store page; this test reads the real defaults.
  std::vector<std::pair<std::string, std::string>> kept;
  for (const char* key : {"links.rate", "links.share"}) {
    std::string variable = engine::Settings::EnvironmentName(key);
    // The value is copied into a string before the variable is removed. A variable that was not
    // set is not noted, so it stays unset when the others are put back at the end.
    if (const char* value = std::getenv(variable.c_str())) kept.emplace_back(variable, value);
    ::unsetenv(variable.c_str());
  }
  struct Case {
    const char* setting;  // nullptr: unset
    std::string expected;
  };
  // "store" is a keyword that stands for the store page; a full address is passed through
  // unchanged.
  const Case cases[] = {{nullptr, "https://numbrush.org"},
                        {"store", SVG::Utils::GetAppUrl()},
                        {"https://games.example/numbrush", "https://games.example/numbrush"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    engine::Settings::Set("links.rate", c.setting ? c.setting : "https://numbrush.org");
    engine::Settings::Set("links.share", c.setting ? c.setting : "https://numbrush.org");
    EXPECT_EQ(SVG::Utils::RateUrl(), c.expected);
    EXPECT_EQ(SVG::Utils::ShareUrl(), c.expected);
  }
  // The loop wrote a value in every round, so only after clearing does the next check read the
  // built-in default. Clearing also drops the reachability set by SetUp, which has to be set
  // again.
  engine::Settings::Clear();
  engine::Settings::Set("net.reachability", "online");
  EXPECT_EQ(SVG::Utils::RateUrl(), "https://numbrush.org");
  SettingsScreens* s = Open();
  s->RateUs();
  ASSERT_EQ(opener->opened.size(), 1u);
  EXPECT_EQ(opener->opened[0], "https://numbrush.org");

  // Returning false is how an opener reports that no program took the address.
  struct FailingOpener : engine::UrlOpener {
    bool Open(std::string_view) override { return false; }
  };
  // Keeps the text in memory, so the test can read it and the desktop's clipboard is left alone.
  struct Clipboard : engine::Clipboard {
    bool SetText(const std::string& value) override {
      text = value;
      return true;
    }
    std::string GetText() override { return text; }
    std::string text;
  };
  auto clipboard = std::make_shared<Clipboard>();
  engine::Device::SetClipboard(clipboard);
  engine::Device::SetUrlOpener(std::make_shared<FailingOpener>());
  // The same screen serves for this press, so the replaced opener must take effect without
  // reopening it.
  s->RateUs();
  // The toast needs a frame before its text can be found.
  harness->Step();
  EXPECT_EQ(clipboard->text, "https://numbrush.org");
  EXPECT_NE(ShowingText("Copied to the clipboard: https://numbrush.org"), nullptr);
  s->ContactUs();
  EXPECT_EQ(clipboard->text, SettingsScreens::SupportAddress());
  // TearDown resets the opener but not the clipboard, so that is undone here.
  engine::Device::SetClipboard(nullptr);
  for (const auto& [variable, value] : kept) ::setenv(variable.c_str(), value.c_str(), 1);
}

}  // namespace
