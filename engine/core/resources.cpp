/*
 * Keeps a map from path to builder function and turns an entry into a live object tree on request.
 * Instantiate builds under a temporary inactive holder, moves the finished root to its real parent
 * and then drops the holder. Text files are read separately, relative to the assets folder.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::map<std::string, Resources::Builder>& Templates() {
  static std::map<std::string, Resources::Builder> templates;
  return templates;
}

}  // namespace

void Resources::RegisterTemplate(const std::string& path, Builder builder) { Templates()[path] = std::move(builder); }

bool Resources::HasTemplate(const std::string& path) { return Templates().count(path) > 0; }

GameObject* Resources::Instantiate(const std::string& path, GameObject* parent, bool worldPositionStays) {
  auto it = Templates().find(path);
  if (it == Templates().end()) {
    Log::Error("[Resources] No template at '" + path + "'");
    return nullptr;
  }
  size_t slash = path.rfind('/');
  // "UI/Box" gives "Box"; a path without a slash is used whole.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Build under an inactive holder, so the tree is whole before anything in it wakes.
  GameObject* holder = GameObject::Create("__template__", nullptr);
  holder->SetActive(false);
  GameObject* root = GameObject::Create(name, holder);
  // Registering the same path again would overwrite the stored function while it runs, hence the
  // copy.
  Builder builder = it->second;  // a builder may register templates itself
  builder(*root);
  // Must come before the holder is destroyed, since an object owns its children.
  root->SetParent(parent, worldPositionStays);
  GameObject::DestroyImmediate(holder);
  return root;
}

std::string Resources::AssetPath(const std::string& path) { return Application::AssetsPath() + "/" + path; }

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::ifstream in(AssetPath(path), std::ios::binary);
  if (!in) {
    Log::Error("[Resources] Cannot read resource '" + path + "'");
    return std::nullopt;
  }
  std::ostringstream out;
  // An empty file still yields an empty string, not nullopt.
  out << in.rdbuf();
  return out.str();
}

}  // namespace engine
