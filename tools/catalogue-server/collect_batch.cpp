/*
 * Checks the bodies of the two posting routes and turns them into values the server can use. Parse
 * makes a client id and a list of events for the events store; PushData makes compact text for the
 * push streams. Both test the size before parsing, stop at the first problem, describe it in
 * problem and return nullopt.
 */
#include "tools/catalogue-server/collect_batch.h"

#include <nlohmann/json.hpp>

namespace catalogue {
namespace {

// Event names of the protocol: a letter, then letters, digits and underscores, 40 at most.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 40) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

// The limit counts bytes, not characters. The type test must come first, because get_ref throws
// when the value is not a string.
bool ValidText(const nlohmann::json& value, size_t maxBytes) {
  return value.is_string() && !value.get_ref<const std::string&>().empty() &&
         value.get_ref<const std::string&>().size() <= maxBytes;
}

}  // namespace

std::optional<CollectBatch> CollectBatch::Parse(const std::string& body, std::string& problem) {
  if (body.size() > kMaxBodyBytes) {
    problem = "batch too large";
    return std::nullopt;
  }
  nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
  // Malformed text parses to a discarded value, which is not an object either, so one test covers
  // both cases.
  if (!root.is_object()) {
    problem = "the body is not a JSON object";
    return std::nullopt;
  }
  if (!root.contains("client_id") || !ValidText(root["client_id"], 256)) {
    problem = "client_id must be a non-empty string";
    return std::nullopt;
  }
  // An empty array is accepted and gives a batch without events.
  if (!root.contains("events") || !root["events"].is_array() || root["events"].size() > kMaxEvents) {
    problem = "events must be an array of at most 25 events";
    return std::nullopt;
  }
  CollectBatch batch;
  batch.clientId = root["client_id"].get<std::string>();
  for (const nlohmann::json& event : root["events"]) {
    if (!event.is_object() || !event.contains("name") || !event["name"].is_string() ||
        !ValidName(event["name"].get<std::string>())) {
      problem = "every event needs a name of letters, digits and underscores";
      return std::nullopt;
    }
    // Missing params become an empty object, which the next test refuses for lacking an event_id.
    // This is a copy, so erasing from it below leaves root as it was.
    nlohmann::json params = event.value("params", nlohmann::json::object());
    if (!params.is_object() || !params.contains("event_id") || !ValidText(params["event_id"], 128)) {
      problem = "every event needs params with an event_id";
      return std::nullopt;
    }
    // Rejects null, arrays and nested objects, so stored parameters are flat.
    for (const auto& [key, value] : params.items())
      if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
        problem = "parameter " + key + " is not a string, number or boolean";
        return std::nullopt;
      }
    EventStore::Event stored;
    stored.name = event["name"].get<std::string>();
    stored.eventId = params["event_id"].get<std::string>();
    // The id has its own field, so {"event_id":"a1","level":3} is stored as id "a1" with params
    // {"level":3}.
    params.erase("event_id");
    stored.params = std::move(params);
    batch.events.push_back(std::move(stored));
  }
  return batch;
}

std::optional<std::string> CollectBatch::PushData(const std::string& body, std::string& problem) {
  if (body.size() > 4096) {
    problem = "message too large";
    return std::nullopt;
  }
  nlohmann::json data = nlohmann::json::parse(body, nullptr, false);
  if (!data.is_object()) {
    problem = "the message is not a JSON object";
    return std::nullopt;
  }
  for (const auto& [key, value] : data.items())
    if (!value.is_string()) {
      problem = "value of " + key + " is not a string";
      return std::nullopt;
    }
  // Written out again without indentation, so the text is a single line and breaks inside strings
  // appear as escapes, as the event stream needs.
  return data.dump();
}

}  // namespace catalogue
