// Test double: keeps every notification and shows none.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/services/notifier.h"

namespace engine {

class RecordingNotifier : public Notifier {
 public:
  bool Show(const std::string& title, const std::string& body) override {
    shown.emplace_back(title, body);
    return true;
  }
  std::vector<std::pair<std::string, std::string>> shown;
};

}  // namespace engine
