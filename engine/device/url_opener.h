// Hands a URL to the system (browser, store app, mail client) through a replaceable
// opener: Device::OpenURL uses the installed one; tests install a RecordingUrlOpener.
#pragma once

#include <string_view>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the URL was handed over (not that anything showed it).
  virtual bool Open(std::string_view url) = 0;
};

}  // namespace engine
