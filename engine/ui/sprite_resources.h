// Pictures by resource path ("PopUp/caution"): a factory registered once makes the
// sprite on first load; later loads share it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Sprite;
}

namespace engine::ui {

class SpriteResources {
 public:
  using Factory = std::function<std::shared_ptr<Sprite>()>;
  static void Register(const std::string& path, Factory factory);
  // The sprite, or null with a log line for an unknown path.
  static std::shared_ptr<Sprite> Load(const std::string& path);
  static bool Has(const std::string& path);
};

}  // namespace engine::ui
