#include "app/catalogue/SlackBotChat.h"

#include <ctime>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/net/web_request.h"

namespace {

struct State {
  bool setUp = false;
  std::string token;
  std::string channel;
};

State& Current() {
  static State state;
  return state;
}

std::string LocalDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::string SlackBotChat::SlackBotUrl() {
  return engine::Settings::GetString("slack.url", "https://slack.com/api/chat.postMessage");
}

std::string SlackBotChat::SlackChannel() { return Current().channel; }

void SlackBotChat::Reset() { Current() = State{}; }

void SlackBotChat::SetUp() {
  State& state = Current();
  state.setUp = true;
  state.token = engine::Settings::GetString("slack.token");
  state.channel = engine::Settings::GetString("slack.channel", "numbrush-diagnostics");
  if (state.token.empty()) {
    engine::Log::Info("[SlackBotChat] No token set (slack.token); diagnostics posts are skipped");
    return;
  }
  Post(std::string(34, '=') + ">\nVersion: " + engine::Application::Version() + "\nOpen App at " + LocalDateTime());
}

void SlackBotChat::Send(const std::string& message) {
  if (!Current().setUp) SetUp();
  Post(message);
}

void SlackBotChat::Post(const std::string& message) {
  const State& state = Current();
  if (state.token.empty()) return;
  std::string url = SlackBotUrl();
  // The token travels in the form: never over plain http.
  if (url.rfind("https://", 0) != 0) {
    engine::Log::Warning("[SlackBotChat] slack.url is not an https address; diagnostics post skipped");
    return;
  }
  engine::WebRequest::FormFields fields = {
      {"token", state.token},
      {"channel", state.channel},
      {"username", engine::Device::Model() + " " + engine::Device::OperatingSystem()},
      {"text", message},
  };
  engine::WebRequest::SendAndForget(engine::WebRequest::PostForm(url, fields));
}
