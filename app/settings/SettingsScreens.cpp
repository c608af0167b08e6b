/*
 * Runs a settings panel whose controls exist twice, once in a phone layout and once in a tablet
 * layout. Start shows one layout and fills the labels from the stored settings. A press on a
 * switch stores the new value first and then rewrites the label in both layouts, so the hidden one
 * stays correct too. Statistics, notification and next-number labels are reached through Text
 * references, while the accessibility entries are found by button name. Rating, mail and the
 * policy page fall back to OfferAddress when nothing opens.
 */
#include "app/settings/SettingsScreens.h"

#include <algorithm>

#include "app/backup/WorksBackup.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/RestoredWorks.h"
#include "app/common/Translate.h"
#include "app/persistence/AccessibilityPrefs.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/ui-kit/TextShareSheet.h"
#include "app/common/MailText.h"
#include "app/common/MPConstants.h"
#include "app/common/PlatformDetect.h"
#include "app/services/MyFireBase.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/persistence/Utils.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/string_format.h"
#include "engine/device/device.h"
#include "engine/net/network.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"

namespace {

// Translates here, so callers pass the untranslated label constant. A reference that is not set is
// skipped, which lets one layout lack the label.
void SetText(const engine::Ref<engine::ui::Text>& text, const char* value) {
  if (engine::ui::Text* t = text.Get()) t->SetText(Tr(value));
}

// A switch's preference: 1 becomes 0, anything else 1. Returns the value stored.
int Flip(std::string_view key) {
  // A key that was never stored reads as 0, so the first press stores 1 and the second returns to
  // 0. Both switches that use this treat 0 as their "on" state.
  int value = engine::PlayerPrefs::GetInt(key, 0) == 1 ? 0 : 1;
  engine::PlayerPrefs::SetInt(key, value);
  return value;
}

}  // namespace

void SettingsScreens::Start() {
  bool tablet = PlatformDetect::IsTabletDevice();
  // The two calls take opposite values, so exactly one layout is visible when both are present.
  if (engine::GameObject* t = contentTablet.Get()) t->SetActive(tablet);
  if (engine::GameObject* p = contentPhone.Get()) p->SetActive(!tablet);
  LoadNotification();
  LoadAutoNextColor();
  LoadStatistics();
  LoadAccessibility();
}

// Takes text that is already translated, unlike SetText above. For "ColourAidBt" it looks for
// "Rows/ColourAidBt" and then its child "Text"; if a step is missing in one layout, the other
// layout still gets its label.
void SettingsScreens::SetEntryLabel(const char* buttonName, const std::string& text) {
  for (const engine::Ref<engine::GameObject>& layout : {contentPhone, contentTablet})
    if (engine::GameObject* content = layout.Get())
      if (engine::GameObject* button = content->FindChild(std::string("Rows/") + buttonName))
        if (engine::GameObject* label = button->FindChild("Text"))
          if (auto* t = label->GetComponent<engine::ui::Text>()) t->SetText(text);
}

void SettingsScreens::LoadAccessibility() {
  SetEntryLabel(kColourAidButton, Tr(AccessibilityPrefs::ColourAid() ? kColourAidOn : kColourAidOff));
  SetEntryLabel(kLargerNumbersButton, Tr(AccessibilityPrefs::LargerNumbers() ? kLargerNumbersOn : kLargerNumbersOff));
  int percent = AccessibilityPrefs::InterfaceScalePercent();
  // 0 is a marker for following the desktop, not a size. The pattern is translated before the
  // number goes in, so one translation serves each size: 125 gives "Interface size: 125%" in
  // English.
  SetEntryLabel(kInterfaceScaleButton, percent == 0 ? Tr("Interface size: from the desktop")
                                                    : engine::Format(Tr("Interface size: {0}%"), percent));
}

void SettingsScreens::OnColourAid() {
  AccessibilityPrefs::SetColourAid(!AccessibilityPrefs::ColourAid());
  LoadAccessibility();
}

void SettingsScreens::OnLargerNumbers() {
  AccessibilityPrefs::SetLargerNumbers(!AccessibilityPrefs::LargerNumbers());
  LoadAccessibility();
}

void SettingsScreens::OnInterfaceScale() {
  AccessibilityPrefs::NextInterfaceScale();
  LoadAccessibility();
}

void SettingsScreens::LoadStatistics() {
  const char* label = MyFireBase::AnalyticsConsent() ? kStatisticsOn : kStatisticsOff;
  SetText(textStatistics, label);
  SetText(textStatisticsTablet, label);
}

void SettingsScreens::OnStatistics() {
  bool on = !MyFireBase::AnalyticsConsent();
  // With the service running, the change goes through it; without it, the choice is written
  // straight to the preference as 1 or 0.
  if (MyFireBase* services = MyFireBase::InstanceOrNull()) services->SetAnalyticsConsent(on);
  else engine::PlayerPrefs::SetInt(MPConstants::AnalyticsConsent, on ? 1 : 0);
  // The label is read back from AnalyticsConsent rather than taken from the local value, so it
  // shows what was really stored.
  LoadStatistics();
}

void SettingsScreens::SetNotificationLabels(const char* text) {
  SetText(textNotification, text);
  SetText(textNotificationTablet, text);
}

void SettingsScreens::SetAutoNextLabels(const char* text) {
  SetText(autoNextNumber, text);
  SetText(autoNextNumberTablet, text);
}

void SettingsScreens::LoadNotification() {
  int value = engine::PlayerPrefs::GetInt(MPConstants::Notification, 0);
  // This label names what a press will do, not the current state: 0 means notifications are on, so
  // it offers to disable them.
  SetNotificationLabels(value == 0 ? kDisableNotification : kActivateNotification);
}

void SettingsScreens::LoadAutoNextColor() {
  int value = engine::PlayerPrefs::GetInt(MPConstants::AutoColor, 0);
  // Here the label names the current state, with 0, also the default, meaning ON.
  SetAutoNextLabels(value == 0 ? kAutoNextOn : kAutoNextOff);
}

void SettingsScreens::DisableNotification() {
  // Works as a toggle in both directions. From the default 0 it stores 1 and shows "Activate
  // Notification"; the next press stores 0 and shows "Disable Notification" again.
  SetNotificationLabels(Flip(MPConstants::Notification) == 0 ? kDisableNotification : kActivateNotification);
}

void SettingsScreens::OnAutoNextColor() {
  SetAutoNextLabels(Flip(MPConstants::AutoColor) == 0 ? kAutoNextOn : kAutoNextOff);
}

void SettingsScreens::RateUs() {
  if (!SVG::Utils::OnRateApp()) OfferAddress(SVG::Utils::RateUrl());
}

void SettingsScreens::ResetAll() { GalleryScreen::OnResetAllPress(); }

void SettingsScreens::ShareApp() {
  // Without a network the press ends here, with no share sheet and no toast.
  if (!engine::Network::IsReachable()) return;
  TextShareSheet::Show(SVG::Utils::ShareUrl());
}

// The address appears in the toast whether or not copying worked, so the player can still type it
// by hand.
void SettingsScreens::OfferAddress(const std::string& address) {
  bool copied = engine::Device::CopyToClipboard(address);
  engine::Log::Warning("[Settings] No program could open " + address + (copied ? "; copied to the clipboard" : ""));
  UIScreenManager::ShowToast(copied ? Tr("Copied to the clipboard: ") + address : Tr("Open this address: ") + address);
}

std::string SettingsScreens::MyEscapeURL(const std::string& url) { return MailText::Escape(url); }

// Returns the configured address unchanged or an empty string, which OpenMail takes as a refusal.
// An address needs at least one '@' and only the characters listed below; a '?', '&', ',' or '%'
// anywhere rejects the whole text instead of being stripped.
std::string SettingsScreens::SupportAddress() {
  std::string address = engine::Settings::GetString("support.email", "support@numbrush.org");
  // A plain address only: anything that could add query fields or a second recipient
  // to the mailto address is refused.
  bool plain = !address.empty() && address.find('@') != std::string::npos &&
               std::all_of(address.begin(), address.end(), [](char c) {
                 auto b = static_cast<unsigned char>(c);
                 // Explicit ASCII ranges keep the result independent of the locale, so accented
                 // letters are refused.
                 return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                        std::string_view("@._-+").find(c) != std::string_view::npos;
               });
  return plain ? address : std::string();
}

// The subject and body must already be percent-encoded, because they are joined into the link as
// they are; a raw '&' would start a new field. If no mail program opens, only the address is
// offered, without subject or body.
void SettingsScreens::OpenMail(const std::string& subject, const std::string& body) {
  std::string address = SupportAddress();
  if (address.empty()) {
    engine::Log::Error("[Settings] The support address (support.email) is not a plain e-mail address");
    return;
  }
  if (!engine::Device::OpenURL("mailto:" + address + "?subject=" + subject + "&body=" + body)) OfferAddress(address);
}

void SettingsScreens::ContactUs() {
  if (!engine::Network::IsReachable()) return;
  OpenMail(MyEscapeURL("Support"), MyEscapeURL("App version -" + engine::Device::AppVersion()));
}

void SettingsScreens::Suggestion() {
  if (!engine::Network::IsReachable()) return;
  OpenMail(MyEscapeURL("Suggestion"), "");
}

void SettingsScreens::OpenPolicy() {
  if (engine::GameObject* p = policy.Get()) p->SetActive(true);
}

void SettingsScreens::ClosePolicy() {
  if (engine::GameObject* p = policy.Get()) p->SetActive(false);
}

void SettingsScreens::OpenPolicyPage() {
  std::string page = engine::Settings::GetString("policy.url", "https://numbrush.org/privacy");
  if (!engine::Device::OpenURL(page)) OfferAddress(page);
}

void SettingsScreens::BackUpWorks() {
  // Export and Import use the same default path, so a restore reads the file that this writes. The
  // toast carries the result's own text, for success and failure alike.
  WorksBackup::ExportResult result = WorksBackup::Export(WorksBackup::DefaultBackupPath());
  UIScreenManager::ShowToast(result.shown);
}

void SettingsScreens::RestoreWorks() {
  WorksBackup::ImportResult result = WorksBackup::Import(WorksBackup::DefaultBackupPath());
  // Restored works are filed before the toast appears. With no gallery manager this step is
  // skipped, and the summary is still shown.
  if (GalleryManager* gallery = GalleryManager::InstanceOrNull()) RestoredWorks::File(*gallery, result.summary.restored);
  // A partly failed import still counts as merged: with ok false but one entry in failed, the
  // player sees the summary instead of the general message in shown.
  bool merged = result.ok || !result.summary.failed.empty();
  UIScreenManager::ShowToast(merged ? RestoredWorks::SummaryText(result.summary) : result.shown);
}
