// Internal to engine/services: the text/event-stream format, read incrementally.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::services::detail {

struct StreamEvent {
  std::string type = "message";
  std::string data;
  std::string id;
};

// Splits the bytes of an event stream into events as they arrive: "field: value" lines,
// comment lines starting with ':', an empty line ending each event; "data" lines join
// with line feeds. A line longer than the limit ends the stream as malformed.
class EventStreamParser {
 public:
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  // Appends bytes; returns the events they completed.
  std::vector<StreamEvent> Feed(std::string_view bytes);
  bool Malformed() const { return malformed; }
  void Reset();

 private:
  void Line(std::string_view line, std::vector<StreamEvent>& out);

  std::string partial;
  StreamEvent current;
  bool hasData = false;
  bool skipLineFeed = false;
  bool malformed = false;
};

}  // namespace engine::services::detail
