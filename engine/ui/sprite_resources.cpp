/*
 * Maps path strings to factories in one static table and builds a sprite when its path is first
 * asked for.
 */
#include "engine/ui/sprite_resources.h"

#include <map>

#include "engine/core/log.h"

namespace engine::ui {
namespace {
struct Entry {
  SpriteResources::Factory factory;
  std::shared_ptr<Sprite> sprite;
};
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> entries;
  return entries;
}
}  // namespace

// Registering a path again replaces the whole entry, cached sprite included, so the next Load runs
// the new factory.
void SpriteResources::Register(const std::string& path, Factory factory) { Registry()[path] = {std::move(factory), nullptr}; }

bool SpriteResources::Has(const std::string& path) { return Registry().count(path) > 0; }

std::shared_ptr<Sprite> SpriteResources::Load(const std::string& path) {
  auto it = Registry().find(path);
  if (it == Registry().end()) {
    Log::Error("[UI] No picture at '" + path + "'");
    return nullptr;
  }
  // A null result is not remembered as a failure: the factory runs again on the next load.
  if (!it->second.sprite && it->second.factory) it->second.sprite = it->second.factory();
  return it->second.sprite;
}

}  // namespace engine::ui
