/*
 * Turns JSON text into nlohmann values and copies single members into typed fields that the caller
 * has already filled with defaults. The Read overloads share one path: FindMember settles whether
 * there is a value, a type test follows, and the field is assigned only just before returning
 * true. A false result therefore means an untouched field. No state is kept between calls.
 */
#include "engine/storage/json_mapping.h"

#include <limits>

#include "engine/core/log.h"

namespace engine {

namespace {

// The pointer refers into object, so it is good only while object lives and is not changed.
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(name));
  if (it == object.end() || it->is_null()) return nullptr;  // null reads as absent
  return &*it;
}

void WarnType(std::string_view context, std::string_view name, std::string_view wanted) {
  Log::Warning(std::string("[Json] ") + std::string(context) + ": member \"" + std::string(name) +
               "\" is not " + std::string(wanted) + "; keeping the default");
}

}  // namespace

std::optional<nlohmann::json> JsonMapping::Parse(std::string_view text, std::string_view context) {
  // The final false turns exceptions off: a syntax error gives a discarded value, which has to be
  // tested before use.
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) {
    Log::Warning(std::string("[Json] ") + std::string(context) + ": text is not valid JSON");
    return std::nullopt;
  }
  return value;
}

std::optional<nlohmann::json> JsonMapping::ParseObject(std::string_view text,
                                                       std::string_view context) {
  std::optional<nlohmann::json> value = Parse(text, context);
  // An empty value was already logged by Parse, so it passes through without a second warning.
  if (value && !value->is_object()) {
    Log::Warning(std::string("[Json] ") + std::string(context) + ": JSON value is not an object");
    return std::nullopt;
  }
  return value;
}

bool JsonMapping::Read(const nlohmann::json& object, std::string_view name, std::string& field,
                       std::string_view context) {
  const nlohmann::json* member = FindMember(object, name);
  if (!member) return false;
  if (!member->is_string()) {
    WarnType(context, name, "a string");
    return false;
  }
  field = member->get<std::string>();
  return true;
}

bool JsonMapping::Read(const nlohmann::json& object, std::string_view name, int& field,
                       std::string_view context) {
  const nlohmann::json* member = FindMember(object, name);
  if (!member) return false;
  // Unsigned is tested first because is_number_integer also holds for unsigned values. Read as
  // long long, 18446744073709551615 would become -1 and pass the range check below.
  if (member->is_number_unsigned()) {
    auto value = member->get<unsigned long long>();
    if (value <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
      field = static_cast<int>(value);
      return true;
    }
  } else if (member->is_number_integer()) {
    auto value = member->get<long long>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      field = static_cast<int>(value);
      return true;
    }
  }
  // Reached by wrong types and by integers outside the range alike: 2147483648, 1.0 and "1" all
  // end here.
  WarnType(context, name, "a 32-bit integer");
  return false;
}

bool JsonMapping::Read(const nlohmann::json& object, std::string_view name, bool& field,
                       std::string_view context) {
  const nlohmann::json* member = FindMember(object, name);
  if (!member) return false;
  if (!member->is_boolean()) {
    WarnType(context, name, "a boolean");
    return false;
  }
  field = member->get<bool>();
  return true;
}

bool JsonMapping::Read(const nlohmann::json& object, std::string_view name, float& field,
                       std::string_view context) {
  const nlohmann::json* member = FindMember(object, name);
  if (!member) return false;
  // Integers count as numbers too, so 3 is accepted and stored as 3.0f.
  if (!member->is_number()) {
    WarnType(context, name, "a number");
    return false;
  }
  field = member->get<float>();
  return true;
}

std::string JsonMapping::Write(const nlohmann::json& value) {
  // Indent -1 selects the one-line form. The replace handler is needed because the default one
  // throws on invalid UTF-8.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
