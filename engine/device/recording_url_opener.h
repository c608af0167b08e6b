// Test double of the URL opener: keeps every URL it is given and opens nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/device/url_opener.h"

namespace engine {

class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace engine
