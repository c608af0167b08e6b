/*
 * Keeps settings as text in one map, filled by LoadFile and Set, and converts them only when read.
 * The typed getters go through Find, which asks the environment first, so a variable wins over
 * both sources. Text that does not convert gives a warning and the caller's fallback.
 */
#include "engine/core/settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

// The transparent comparator lets Find search with a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Values() {
  static std::map<std::string, std::string, std::less<>> values;
  return values;
}

// {"net": {"port": 80}} is stored as "net.port" = "80". Strings lose their quotes, arrays and null
// are kept as JSON text, and an empty object adds no key.
void Flatten(const nlohmann::json& node, const std::string& prefix) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object()) Flatten(*it, key);
    else if (it->is_string()) Values()[key] = it->get<std::string>();
    else Values()[key] = it->dump();
  }
}

}  // namespace

bool Settings::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Error("[Settings] Cannot read settings file " + path);
    return false;
  }
  // With exceptions turned off, malformed input yields a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("[Settings] Settings file is not a JSON object: " + path);
    return false;
  }
  // Merges into the map: keys in the file overwrite, others keep their earlier values.
  Flatten(doc, "");
  return true;
}

void Settings::Set(std::string_view key, std::string value) { Values()[std::string(key)] = std::move(value); }

void Settings::Clear() { Values().clear(); }

std::string Settings::EnvironmentName(std::string_view key) {
  std::string name = "NUMBRUSH_";
  // The casts matter because isalnum and toupper are undefined for negative char values.
  for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
  return name;
}

std::optional<std::string> Settings::Find(std::string_view key) {
  // A variable that is set but empty still counts as found, so it hides the stored value.
  if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
  auto& values = Values();
  if (auto it = values.find(key); it != values.end()) return it->second;
  return std::nullopt;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
  auto v = Find(key);
  return v ? *v : std::string(fallback);
}

long long Settings::GetInt(std::string_view key, long long fallback) {
  auto v = Find(key);
  if (!v) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(v->c_str(), &end, 10);
  // The whole text must be a number: "12px" stops at 'p' and is refused, and empty text leaves end
  // at the start.
  if (end == v->c_str() || *end != '\0') {
    Log::Warning("[Settings] Setting " + std::string(key) + " is not an integer: " + *v);
    return fallback;
  }
  return n;
}

double Settings::GetFloat(std::string_view key, double fallback) {
  auto v = Find(key);
  if (!v) return fallback;
  double d = 0;  // from_chars ignores the process locale
  auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), d);
  // Stricter than GetInt: from_chars also refuses leading spaces and a plus sign.
  if (error == std::errc() && end == v->data() + v->size()) return d;
  Log::Warning("[Settings] Setting " + std::string(key) + " is not a number: " + *v);
  return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
  auto v = Find(key);
  if (!v) return fallback;
  // The match is case-sensitive, so "True" ends in the warning and the fallback.
  if (*v == "true" || *v == "1" || *v == "yes" || *v == "on") return true;
  if (*v == "false" || *v == "0" || *v == "no" || *v == "off") return false;
  Log::Warning("[Settings] Setting " + std::string(key) + " is not a boolean: " + *v);
  return fallback;
}

}  // namespace engine
