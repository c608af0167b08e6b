// One batch of usage events as the collect path takes it: {"client_id": "...",
// "events": [{"name": "...", "params": {"event_id": "...", ...}}]}, the shape of the
// widely used measurement protocol. Every event must carry its sender's "event_id"
// parameter (kept apart from the stored parameters), which makes resending harmless.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/catalogue-server/event_store.h"

namespace catalogue {

struct CollectBatch {
  static constexpr size_t kMaxBodyBytes = 256 * 1024;
  static constexpr size_t kMaxEvents = 25;

  std::string clientId;
  std::vector<EventStore::Event> events;

  // The batch, or nullopt with problem set when the body is not a valid batch.
  static std::optional<CollectBatch> Parse(const std::string& body, std::string& problem);
  // A push message's data: a JSON object whose values are strings; returned compact.
  static std::optional<std::string> PushData(const std::string& body, std::string& problem);
};

}  // namespace catalogue
