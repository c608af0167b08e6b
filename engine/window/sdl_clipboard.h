// The desktop clipboard through SDL (needs SDL's video subsystem, which the window keeps).
#pragma once

#include "engine/device/clipboard.h"

namespace engine {

class SdlClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text) override;
  std::string GetText() override;
};

}  // namespace engine
