/*
 * Gives headless scripts a way into the online services and the settings panel. Usage events are
 * read back from the analytics client's history as JSON, and push messages go to the same handler
 * that receives messages from the stream. The command functions deal with arguments and report
 * failures to the script; EventsJson and DeliverPush do the work and can be called without a
 * script.
 */
#include "app/automation/ServicesCommands.h"

#include <nlohmann/json.hpp>

#include "app/services/MyFireBase.h"
#include "app/common/ScreenNames.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/automation/script_commands.h"
#include "engine/core/log.h"
#include "engine/services/analytics_client.h"
#include "engine/storage/atomic_file.h"

namespace {

const char* FateName(engine::AnalyticsClient::Fate fate) {
  switch (fate) {
    case engine::AnalyticsClient::Fate::Queued: return "queued";
    case engine::AnalyticsClient::Fate::Sent: return "sent";
    case engine::AnalyticsClient::Fate::Dropped: return "dropped";
  }
  // Reached only for a value outside the listed ones. Leaving out a default case lets compilers
  // warn when a new fate is added.
  return "queued";
}

// The text after the command word; a JSON argument keeps its quotes this way.
std::string RestOfLine(const std::string& line, const std::string& word) {
  size_t start = line.find(word);
  std::string rest = start == std::string::npos ? std::string() : line.substr(start + word.size());
  size_t first = rest.find_first_not_of(" \t");
  // The carriage return is trimmed at this end only, where lines with Windows line ends leave one.
  size_t last = rest.find_last_not_of(" \t\r");
  rest = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
  // Single quotes around the whole argument are not part of the JSON: push '{"Daily":"1"}' gives
  // {"Daily":"1"}. The size test keeps a lone quote from being taken as both ends.
  if (rest.size() >= 2 && rest.front() == '\'' && rest.back() == '\'') rest = rest.substr(1, rest.size() - 2);
  return rest;
}

engine::Task DumpEvents(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  if (engine::AtomicFile::Write(call.args[0], ServicesCommands::EventsJson() + "\n") != engine::FileError::None)
    call.Fail("cannot write " + call.args[0]);
  co_await engine::NextFrame();
}

engine::Task Push(engine::ScriptCall call) {
  std::string problem;
  // Uses the raw line and checks no argument count: a bare push gives an empty text, which
  // DeliverPush refuses.
  if (!ServicesCommands::DeliverPush(RestOfLine(call.text, "push"), problem)) {
    call.Fail("push: " + problem);
    co_return;
  }
  co_await engine::NextFrame();
}

engine::Task ShowSettings(engine::ScriptCall call) {
  if (!call.ArgCount(0, 0)) co_return;
  UIScreenManager::Instance()->Show(ScreenNames::SETTINGS_SCREEN);
  co_await engine::NextFrame();
}

}  // namespace

std::string ServicesCommands::EventsJson() {
  // The services need not exist: without them the result is still valid JSON, with loaded false,
  // both counts 0 and no events.
  MyFireBase* services = MyFireBase::InstanceOrNull();
  nlohmann::json events = nlohmann::json::array();
  engine::AnalyticsClient* analytics = services ? services->Analytics() : nullptr;
  if (analytics) {
    for (const auto& record : analytics->History()) {
      nlohmann::json params = nlohmann::json::object();
      for (const auto& [key, value] : record.event.params) params[key] = value;
      events.push_back({{"name", record.event.name},
                        {"params", std::move(params)},
                        {"event_id", record.event.id},
                        {"state", FateName(record.fate)}});
    }
  }
  nlohmann::json dump = {{"loaded", services && services->IsLoaded()},
                         {"pending", analytics ? analytics->Pending() : 0},
                         {"droppedForSpace", analytics ? analytics->DroppedForSpace() : 0},
                         {"events", std::move(events)}};
  return dump.dump(2);
}

bool ServicesCommands::DeliverPush(const std::string& json, std::string& problem) {
  // With exceptions turned off, broken JSON parses to a discarded value, which is not an object,
  // so the test below covers both broken text and a wrong type.
  nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
  if (!data.is_object()) {
    problem = "the message must be a JSON object, for example {\"Daily\":\"1\"}";
    return false;
  }
  std::map<std::string, std::string> fields;
  // The handler takes strings, so other values go as their JSON text: 1 becomes "1" and true
  // becomes "true". Strings use get, because dump would leave their quotes on.
  for (const auto& [key, value] : data.items()) fields[key] = value.is_string() ? value.get<std::string>() : value.dump();
  MyFireBase::Instance()->OnMessageReceived(fields);
  engine::Log::Info("[Services] Push message delivered by the script");
  return true;
}

void ServicesCommands::Register() {
  engine::ScriptCommands::Register("dump-events", "dump-events FILE", DumpEvents);
  engine::ScriptCommands::Register("push", "push JSON", Push);
  engine::ScriptCommands::Register("settings", "settings", ShowSettings);
}
