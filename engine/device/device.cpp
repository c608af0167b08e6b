/*
 * Answers questions about the device from settings, uname and Application, and forwards actions to
 * replaceable backends. Each backend lives in a function-local static slot, filled on first use,
 * which its setter overwrites. A null restores the default, except for the clipboard, which has
 * none and becomes absent. Nothing read from the settings is cached here, so a change shows on the
 * next call. The slots take no lock, so replacing a backend must not overlap with its use on
 * another thread.
 */
#include "engine/device/device.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/desktop_url_opener.h"
#include "engine/device/process_launcher.h"

namespace engine {

namespace {

class UnavailableShareSheet : public ShareSheet {
 public:
  ShareResult ShareFile(const std::string&, const std::string&) override {
    Log::Warning("[Device] No share sheet on this device");
    return ShareResult::Unavailable;
  }
  std::shared_ptr<GallerySaveJob> SaveToPhotoGallery(std::vector<uint8_t>, const std::string&,
                                                     const std::string&) override {
    Log::Warning("[Device] No photo gallery on this device");
    auto job = std::make_shared<GallerySaveJob>();
    // The job comes back already finished as failed, so a caller that waits on it gets an answer
    // as it would from a real save.
    job->Finish(false, {});
    return job;
  }
};

// Returns the slot itself by reference, so that SetUrlOpener can assign to it; the launcher and
// share sheet slots work alike.
std::shared_ptr<UrlOpener>& Opener() {
  static std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
  return opener;
}

std::shared_ptr<ProcessLauncher>& Launcher() {
  static std::shared_ptr<ProcessLauncher> launcher = std::make_shared<DesktopProcessLauncher>();
  return launcher;
}

std::shared_ptr<ShareSheet>& Sheet() {
  static std::shared_ptr<ShareSheet> sheet = std::make_shared<UnavailableShareSheet>();
  return sheet;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool IsOpenableUrl(std::string_view url) {
  bool knownScheme = StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "mailto:");
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
    // character without this cast.
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
  return knownScheme && clean;
}

// Accepts 1 to 999999 and gives 0 for the rest, so 1920 stays 1920 while -5 and 1000000 become 0.
// The range check comes before the narrowing to int, which therefore cannot overflow.
int ScreenSetting(std::string_view key) {
  long long value = Settings::GetInt(key, 0);
  return value > 0 && value < 1000000 ? static_cast<int>(value) : 0;
}

}  // namespace

std::string Device::Model() { return Settings::GetString("device.model", "Desktop"); }

std::string Device::Kind() { return Settings::GetString("device.kind", "Desktop"); }

std::string Device::OperatingSystem() {
  utsname name{};
  if (uname(&name) != 0) return "Unknown";
  return std::string(name.sysname) + " " + name.release;
}

int Device::ScreenWidth() { return ScreenSetting("screen.width"); }

int Device::ScreenHeight() { return ScreenSetting("screen.height"); }

std::string Device::AppVersion() { return Application::Version(); }

std::string Device::AppIdentifier() { return Application::Identifier(); }

std::string Device::ProductName() { return Application::ProductName(); }

bool Device::OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("[Device] Refusing to open a URL that is not http, https or mailto, or holds spaces");
    return false;
  }
  return Opener()->Open(url);
}

void Device::SetUrlOpener(std::shared_ptr<UrlOpener> opener) {
  Opener() = opener ? std::move(opener) : std::make_shared<DesktopUrlOpener>();
}

// The slot keeps ownership: the reference may dangle once SetProcessLauncher replaces the
// launcher, so fetch it anew rather than store it. The same holds for Sharing().
ProcessLauncher& Device::Processes() { return *Launcher(); }

void Device::SetProcessLauncher(std::shared_ptr<ProcessLauncher> launcher) {
  Launcher() = launcher ? std::move(launcher) : std::make_shared<DesktopProcessLauncher>();
}

ShareSheet& Device::Sharing() { return *Sheet(); }

void Device::SetShareSheet(std::shared_ptr<ShareSheet> sheet) {
  Sheet() = sheet ? std::move(sheet) : std::make_shared<UnavailableShareSheet>();
}

namespace {
// Starts out null, unlike the other slots, so its users have to test it first.
std::shared_ptr<Clipboard>& ClipboardSlot() {
  static std::shared_ptr<Clipboard> clipboard;
  return clipboard;
}
}  // namespace

bool Device::CopyToClipboard(const std::string& text) {
  Clipboard* clipboard = ClipboardSlot().get();
  if (!clipboard) {
    Log::Warning("[Device] No clipboard on this device; nothing copied");
    return false;
  }
  if (!clipboard->SetText(text)) {
    Log::Warning("[Device] The clipboard refused the text");
    return false;
  }
  return true;
}

void Device::SetClipboard(std::shared_ptr<Clipboard> clipboard) { ClipboardSlot() = std::move(clipboard); }

Clipboard* Device::CurrentClipboard() { return ClipboardSlot().get(); }

}  // namespace engine
