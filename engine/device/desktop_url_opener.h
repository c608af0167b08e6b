// The desktop's URL opener: runs xdg-open with the URL as its only argument (no
// shell), without waiting for it.
#pragma once

#include "engine/device/url_opener.h"

namespace engine {

class DesktopUrlOpener : public UrlOpener {
 public:
  bool Open(std::string_view url) override;
};

}  // namespace engine
