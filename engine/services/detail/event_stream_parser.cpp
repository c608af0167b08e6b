/*
 * Cuts incoming bytes into lines and lines into events. Feed keeps an unfinished line in partial,
 * so a chunk may end anywhere; Line gathers fields in current until an empty line completes the
 * event.
 */
#include "engine/services/detail/event_stream_parser.h"

namespace engine::services::detail {

void EventStreamParser::Reset() { *this = EventStreamParser(); }

std::vector<StreamEvent> EventStreamParser::Feed(std::string_view bytes) {
  std::vector<StreamEvent> out;
  for (char c : bytes) {
    if (malformed) break;
    // CR LF is one line ending, even when split between two Feed calls. Taken as a second ending,
    // the LF would make an empty line and close the event early.
    if (skipLineFeed) {
      skipLineFeed = false;
      if (c == '\n') continue;
    }
    if (c == '\r' || c == '\n') {
      skipLineFeed = c == '\r';
      Line(partial, out);
      partial.clear();
      continue;
    }
    partial += c;
    if (partial.size() > kMaxLineBytes) malformed = true;
  }
  return out;
}

void EventStreamParser::Line(std::string_view line, std::vector<StreamEvent>& out) {
  if (line.empty()) {
    if (hasData) {
      // Each data line adds a line feed, so only the last is surplus: lines a and b give "a\nb".
      if (!current.data.empty() && current.data.back() == '\n') current.data.pop_back();
      out.push_back(current);
    }
    // The id carries over to later events until another id line changes it; type and data start
    // afresh.
    std::string lastId = current.id;
    current = StreamEvent();
    current.id = lastId;
    hasData = false;
    return;
  }
  if (line.front() == ':') return;
  size_t colon = line.find(':');
  std::string_view field = line.substr(0, colon);
  std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (field == "data") {
    current.data.append(value);
    current.data += '\n';
    hasData = true;
  } else if (field == "event") {
    current.type = value.empty() ? "message" : std::string(value);
  } else if (field == "id") {
    current.id = value;
  }
}

}  // namespace engine::services::detail
