// engine/storage JSON object mapping by field name, over nlohmann-json.
// Records read their members one by one: a member that is absent keeps the field's
// default, a member of the wrong type keeps the default and logs one warning, and
// members nobody asks for are ignored. Used by the game's records (PlayerData,
// HDWallpaper, the catalogue answers).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonMapping {
 public:
  // Parses text as JSON; logs one "[Json] " warning naming context and gives nothing on
  // a syntax error. Never throws.
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view context);
  // Parses text and requires an object at the top.
  static std::optional<nlohmann::json> ParseObject(std::string_view text, std::string_view context);

  // Read member name of object into field. Return true when the field was set.
  // object that is not a JSON object reads as having no members.
  static bool Read(const nlohmann::json& object, std::string_view name, std::string& field,
                   std::string_view context);
  // Integers accept JSON integers within the range of int only.
  static bool Read(const nlohmann::json& object, std::string_view name, int& field,
                   std::string_view context);
  static bool Read(const nlohmann::json& object, std::string_view name, bool& field,
                   std::string_view context);
  static bool Read(const nlohmann::json& object, std::string_view name, float& field,
                   std::string_view context);

  // Compact text of a value (the engine's JSON writer); invalid UTF-8 is replaced
  // rather than thrown on.
  static std::string Write(const nlohmann::json& value);
};

}  // namespace engine
