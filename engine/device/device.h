// engine/device: what the game may ask of the device: its model, operating system,
// screen size and kind, the app's identity, opening a URL with the system, the share
// sheet and the photo gallery, and the desktop programs that stand in for them. The
// shell fills Settings "device.model", "device.kind", "screen.width" and
// "screen.height"; OpenURL, Sharing and Processes go through replaceable backends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/device/clipboard.h"
#include "engine/device/process_launcher.h"
#include "engine/device/share_sheet.h"
#include "engine/device/url_opener.h"

namespace engine {

class Device {
 public:
  // Settings "device.model"; "Desktop" when unset.
  static std::string Model();
  // Settings "device.kind" ("Phone", "Tablet", "Desktop"); "Desktop" when unset.
  static std::string Kind();
  // The operating system's name and release ("Linux 6.1.0").
  static std::string OperatingSystem();
  // Settings "screen.width" and "screen.height" in pixels; 0 when unset.
  static int ScreenWidth();
  static int ScreenHeight();

  static std::string AppVersion();
  static std::string AppIdentifier();
  static std::string ProductName();

  // Hands url to the installed opener (xdg-open by default). Only http, https and mailto
  // addresses without spaces or control characters are passed on; others are refused
  // with one "[Device] " line. True when the URL was handed over.
  static bool OpenURL(std::string_view url);
  // Replaces the URL opener (null restores the desktop one).
  static void SetUrlOpener(std::shared_ptr<UrlOpener> opener);

  // Starts the desktop's helper programs (without a shell); tests install a recording one
  // (null restores the desktop one).
  static ProcessLauncher& Processes();
  static void SetProcessLauncher(std::shared_ptr<ProcessLauncher> launcher);

  // The share sheet backend; the default answers Unavailable (the game installs
  // DesktopShareSheet on the desktop).
  static ShareSheet& Sharing();
  static void SetShareSheet(std::shared_ptr<ShareSheet> sheet);

  // Places text on the system clipboard; false (with one "[Device] " line) when there is
  // no clipboard backend (headless) or it refused.
  static bool CopyToClipboard(const std::string& text);
  static void SetClipboard(std::shared_ptr<Clipboard> clipboard);
  static Clipboard* CurrentClipboard();
};

}  // namespace engine
