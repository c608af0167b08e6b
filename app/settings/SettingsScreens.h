#pragma once

#include <string>

#include "app/common/Translate.h"
#include "app/ui-kit/AScreen.h"
#include "engine/core/weak_ref.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

// The settings panel: the notification switch, the next-number switch, the usage
// statistics switch (off until the player turns it on), rating and
// sharing the app, the support and suggestion e-mails, the privacy policy, and backing
// up and restoring the works. It has a
// phone and a tablet layout with the same controls; each switch sets its label in both.
class SettingsScreens : public AScreen {
 public:
  engine::Ref<engine::ui::Text> textNotification;
  engine::Ref<engine::ui::Text> textNotificationTablet;
  engine::Ref<engine::ui::Text> autoNextNumber;
  engine::Ref<engine::ui::Text> autoNextNumberTablet;
  engine::Ref<engine::ui::Text> textStatistics;
  engine::Ref<engine::ui::Text> textStatisticsTablet;
  engine::Ref<engine::GameObject> policy;
  engine::Ref<engine::GameObject> contentPhone;
  engine::Ref<engine::GameObject> contentTablet;

  static constexpr const char* kDisableNotification = TrNoop("Disable Notification");
  static constexpr const char* kActivateNotification = TrNoop("Activate Notification");
  static constexpr const char* kAutoNextOn = TrNoop("Auto next number ON");
  static constexpr const char* kAutoNextOff = TrNoop("Auto next number OFF");
  static constexpr const char* kStatisticsOn = TrNoop("Send anonymous usage statistics: ON");
  static constexpr const char* kStatisticsOff = TrNoop("Send anonymous usage statistics: OFF");

  // Accessible colouring (AccessibilityPrefs): the switches name the current state.
  static constexpr const char* kColourAidButton = "ColourAidBt";
  static constexpr const char* kLargerNumbersButton = "LargerNumbersBt";
  static constexpr const char* kInterfaceScaleButton = "InterfaceScaleBt";
  static constexpr const char* kColourAidOn = TrNoop("Colour symbols: ON");
  static constexpr const char* kColourAidOff = TrNoop("Colour symbols: OFF");
  static constexpr const char* kLargerNumbersOn = TrNoop("Larger numbers: ON");
  static constexpr const char* kLargerNumbersOff = TrNoop("Larger numbers: OFF");
  void LoadAccessibility();
  void OnColourAid();
  void OnLargerNumbers();
  // Steps the interface size: from the desktop, 100 %, 125 %, 150 %, 200 %.
  void OnInterfaceScale();

  void LoadNotification();
  void LoadAutoNextColor();
  void DisableNotification();
  void OnAutoNextColor();
  void LoadStatistics();
  // Turns the usage statistics on or off (MyFireBase::SetAnalyticsConsent).
  void OnStatistics();
  void RateUs();
  void ShareApp();
  void ContactUs();
  void Suggestion();
  void OpenPolicy();
  void ClosePolicy();
  // Opens the policy page (the policy panel's link).
  void OpenPolicyPage();
  // "Back up my works" / "Restore from a backup": the works archive at
  // WorksBackup::DefaultBackupPath(); the outcome shows on a toast.
  void BackUpWorks();
  void RestoreWorks();
  // Asks before resetting every coloured artwork (moved here from the gallery's header).
  void ResetAll();

  // Percent-encodes text for a "mailto:" address: UTF-8, every reserved byte escaped,
  // spaces as "%20".
  static std::string MyEscapeURL(const std::string& url);
  // The support address (setting "support.email"); empty when it is not a plain address.
  static std::string SupportAddress();

 protected:
  void Start() override;

 private:
  void SetNotificationLabels(const char* text);
  void SetAutoNextLabels(const char* text);
  // Sets the label of the button of that name in both layouts.
  void SetEntryLabel(const char* buttonName, const std::string& text);
  void OpenMail(const std::string& subject, const std::string& body);
  // With no program to open a link or mail, the address goes to the clipboard and a
  // toast says so, rather than nothing happening.
  static void OfferAddress(const std::string& address);
};
