/*
 * Makes one blocking HTTPS POST and turns the outcome into a subscriber count, or -1 with a
 * message for a bad address, no response, a status other than 200 or an unreadable answer.
 */
#include "tools/catalogue-server/push_sender.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace catalogue {

int PushSender::Send(const std::string& origin, const std::string& adminPath, const std::string& adminKey,
                     const std::string& caFile, const std::string& data, std::string& error) {
  // Checked before anything is sent, so the admin key never travels over plain HTTP.
  if (origin.rfind("https://", 0) != 0) {
    error = "the server address must start with https://";
    return -1;
  }
  httplib::Client client(origin);
  client.enable_server_certificate_verification(true);
  if (!caFile.empty()) client.set_ca_cert_path(caFile.c_str());
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  httplib::Headers headers{{"Authorization", "Bearer " + adminKey}};
  httplib::Result result = client.Post(adminPath, headers, data, "application/json");
  // Without a response there is no status to read, so this test must come first.
  if (!result) {
    error = "cannot reach " + origin + " (" + httplib::to_string(result.error()) + ")";
    return -1;
  }
  if (result->status != 200) {
    error = "the server answered " + std::to_string(result->status) + ": " + result->body;
    return -1;
  }
  nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
  // Unparsable text is not an object and fails here too; {"delivered": 3} returns 3, while "3" as
  // a string is rejected.
  if (!answer.is_object() || !answer.contains("delivered") || !answer["delivered"].is_number_integer()) {
    error = "unexpected answer: " + result->body;
    return -1;
  }
  return answer["delivered"].get<int>();
}

}  // namespace catalogue
