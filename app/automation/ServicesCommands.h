#pragma once

#include <string>

// Script commands of the services and the settings panel:
//   dump-events FILE  writes the usage events raised in this run while the services were
//       on, in order, with their parameters and what became of them (queued, sent,
//       dropped), as one JSON object (docs/script.md)
//   push JSON         delivers a push message's data (a JSON object of strings) to the
//       message handler, as the stream would
//   settings          shows the settings panel
class ServicesCommands {
 public:
  static void Register();
  // The JSON text dump-events writes.
  static std::string EventsJson();
  // Delivers the data as a received message; false (with problem set) when it is not a
  // JSON object.
  static bool DeliverPush(const std::string& json, std::string& problem);
};
