// Templates by resource path ("Prefabs/UI/Screens/ColoringScreen"): a builder fills a
// fresh root object; instantiating builds the whole tree before any of it wakes up.
// Also reads text resources from the assets folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

class GameObject;

class Resources {
 public:
  using Builder = std::function<void(GameObject& root)>;

  static void RegisterTemplate(const std::string& path, Builder builder);
  static bool HasTemplate(const std::string& path);
  // Builds the template under parent (or as a scene root). The root is named after the
  // last path segment. Returns null, with a log line, for an unknown path.
  static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr,
                                 bool worldPositionStays = false);
  // Reads assets/<path> whole; nullopt (with a log line) when it cannot be read.
  static std::optional<std::string> LoadText(const std::string& path);
  static std::string AssetPath(const std::string& path);
};

}  // namespace engine
