// The system clipboard. The window module installs the desktop one (SDL); without a
// window there is none.
#pragma once

#include <string>

namespace engine {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // True when the text was placed on the clipboard.
  virtual bool SetText(const std::string& text) = 0;
  virtual std::string GetText() = 0;
};

}  // namespace engine
