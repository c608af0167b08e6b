/*
 * Feeds server-sent event text to an incremental parser and checks the events it returns. The
 * parser keeps unfinished lines and fields between Feed calls, and each call returns just the
 * events completed by that piece. FeedInPieces replays one stream at different cut sizes to show
 * that the cuts do not matter, while the other tests cover input that completes no event and a
 * line over the size limit.
 */
#include "engine/services/detail/event_stream_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::services::detail::EventStreamParser;
using engine::services::detail::StreamEvent;

std::vector<StreamEvent> FeedInPieces(const std::string& stream, size_t piece) {
  EventStreamParser parser;
  std::vector<StreamEvent> all;
  for (size_t i = 0; i < stream.size(); i += piece) {
    // The last piece may be shorter, since substr stops at the end of the stream.
    auto events = parser.Feed(std::string_view(stream).substr(i, piece));
    all.insert(all.end(), events.begin(), events.end());
  }
  return all;
}

// The same stream must give the same events however the network cuts it.
TEST(EventStreamParser, EventsDoNotDependOnHowTheBytesArrive) {
  // Mixes CRLF, LF and lone CR line ends, a comment, and a data field with no space after the
  // colon. The last field has no blank line after it, so it must not become a fifth event.
  const std::string stream =
      ": keep-alive\r\n\r\n"
      "event: token\r\ndata: abc123\r\n\r\n"
      "event: message\ndata: {\"Daily\":\"1\"}\n\n"
      "data:first\rdata: second\r\rid: 7\ndata: x\n\n"
      "data: unfinished";
  // At size 1 each CRLF is split over two calls, and its LF must not count as another, empty line.
  // At 1000 the whole stream arrives at once.
  for (size_t piece : {1u, 2u, 3u, 7u, 1000u}) {
    SCOPED_TRACE(piece);
    std::vector<StreamEvent> events = FeedInPieces(stream, piece);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, "token");
    EXPECT_EQ(events[0].data, "abc123");
    EXPECT_EQ(events[1].type, "message");
    EXPECT_EQ(events[1].data, "{\"Daily\":\"1\"}");
    // No event field was given here, so the type falls back to "message"; the two data lines are
    // joined by a newline.
    EXPECT_EQ(events[2].type, "message");
    EXPECT_EQ(events[2].data, "first\nsecond");
    EXPECT_EQ(events[3].id, "7");
  }
}

TEST(EventStreamParser, CommentsAndFieldsWithoutDataDispatchNothing) {
  EventStreamParser parser;
  EXPECT_TRUE(parser.Feed(": hello\n\nevent: token\n\nid: 3\n\n").empty());
}

TEST(EventStreamParser, AnOverlongLineMarksTheStreamMalformed) {
  EventStreamParser parser;
  // The line has no end yet, so the limit must apply to buffered text and not just to finished
  // lines.
  parser.Feed("data: " + std::string(EventStreamParser::kMaxLineBytes + 10, 'x'));
  EXPECT_TRUE(parser.Malformed());
  // Once malformed, the parser gives no event even when the long line is ended.
  EXPECT_TRUE(parser.Feed("\n\n").empty());
}

}  // namespace
