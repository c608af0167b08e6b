/*
 * Goes through whichever launcher Device::Processes() holds at the time of the call.
 */
#include "engine/device/desktop_url_opener.h"

#include <string>

#include "engine/device/device.h"

namespace engine {

bool DesktopUrlOpener::Open(std::string_view url) { return Device::Processes().Start({"xdg-open", std::string(url)}); }

}  // namespace engine
