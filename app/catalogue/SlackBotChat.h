#pragma once

#include <string>

// The developers' diagnostics channel: posts to the chat service's chat.postMessage
// method. Address, bot token and channel are settings ("slack.url", "slack.token",
// "slack.channel"); with no token set nothing is posted. The token is never logged.
class SlackBotChat {
 public:
  static std::string SlackBotUrl();
  static std::string SlackChannel();

  // Posts message (fire and forget: the answer is not read, a failure is ignored). The
  // first use in a run first posts the start report (version and local time).
  static void Send(const std::string& message);

  // Forgets the set-up, so that the next use sets up again (tests).
  static void Reset();

 private:
  static void SetUp();
  static void Post(const std::string& message);
};
