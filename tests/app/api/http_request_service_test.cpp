// HttpRequestService against the catalogue server: text requests, the two picture
// queues, the time-out in frame time and the picture size guard.
#include <gtest/gtest.h>

#include "app/persistence/Utils.h"
#include "engine/core/screen.h"
#include "engine/core/settings.h"
#include "engine/net/url.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture_2d.h"
#include "engine/net/web_request.h"
#include "tests/support/api_fixture.h"

namespace nettest {
namespace {

using Service = HttpRequestService;

// Requests move on only while the tests run frames, so a test decides how much frame time passes.
// The picture queues belong to the service class, not to an object, which is why the tests look at
// them through Service.
class HttpRequestServiceTest : public ApiTest {
 protected:
  std::string Url(const std::string& path) { return TestServer::Origin() + path; }
  // Counts of one job's callbacks.
  struct Outcome {
    // Numbers instead of flags, so that a callback that runs twice, or runs along with its
    // opposite, is noticed.
    int ok = 0;
    int failed = 0;
    std::string id;
    std::shared_ptr<Service::Texture2D> picture;
  };
  // The callback holds a reference to the Outcome, which therefore has to live until the job has
  // finished or has been dropped.
  Service::ResponseCallback OnPicture(Outcome& o) {
    return [&o](std::shared_ptr<Service::Texture2D> t, const std::string& id) {
      ++o.ok;
      o.id = id;
      o.picture = std::move(t);
    };
  }
  Service::ErrorCallback OnError(Outcome& o) {
    return [&o] { ++o.failed; };
  }
};

TEST_F(HttpRequestServiceTest, TextRequestCallsResponseWithBodyAndLogs) {
  std::string body;
  int errors = 0;
  service->AsyncRequest(Url("/catalogue/api.php?cat_list"), [&](const std::string& b) { body = b; },
                        [&] { ++errors; });
  // The wait also ends on an error, so a failed request shows up at once in the check below and
  // does not use up the whole waiting time.
  ASSERT_TRUE(RunUntil([&] { return !body.empty() || errors; }));
  EXPECT_EQ(errors, 0);
  EXPECT_NE(body.find("\"HD_WALLPAPER\""), std::string::npos);
  EXPECT_TRUE(log->Contains("[HttpRequestService] Request " + Url("/catalogue/api.php?cat_list")));
  EXPECT_TRUE(log->Contains("[HttpRequestService] FINISHED " + Url("/catalogue/api.php?cat_list")));
}

TEST_F(HttpRequestServiceTest, OfflineFailsInTheSameFrameWithoutWaitingTheDelay) {
  engine::Settings::Set("net.reachability", "offline");
  int errors = 0, responses = 0;
  // The delay of 5 s must not apply when offline: the error callback runs inside this very call.
  service->AsyncRequest(Url("/test/body?bytes=1"), [&](const std::string&) { ++responses; }, [&] { ++errors; }, 5.0f);
  EXPECT_EQ(errors, 1);  // before any frame runs
  RunFrames(3);
  EXPECT_EQ(responses, 0);
  EXPECT_TRUE(TestServer::Get().Targets().empty());
  // Being offline is an expected state, so it is not logged as a request error.
  EXPECT_FALSE(log->Contains("[HttpRequestService] ERROR"));
}

TEST_F(HttpRequestServiceTest, EmptyUrlRunsNoCallback) {
  int calls = 0;
  service->AsyncRequest("", [&](const std::string&) { ++calls; }, [&] { ++calls; });
  service->SyncRequest("", "a", [&](auto, const std::string&) { ++calls; }, [&] { ++calls; });
  service->SyncQuickRequest("", "b", [&](auto, const std::string&) { ++calls; }, [&] { ++calls; });
  RunFrames(3);
  // Neither callback runs for an empty address, so a caller cannot count on hearing back in that
  // case.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "[HttpRequestService] Request text null!"));
  // The text request is logged as information only; the two picture requests account for one
  // warning each.
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(Service::slowHttpQueue.MyQueue.empty() && Service::fastHttpQueue.MyQueue.empty());
}

TEST(HandleSafeUrlHttp, MovesToTheSecureScheme) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"http://a.b/c", "https://a.b/c"}, Case{"https://a.b/c", "https://a.b/c"},
                 Case{"HTTP://a", "HTTPs://a"}, Case{"ht", "ht"}, Case{"", ""}})
    EXPECT_EQ(SVG::Utils::HandleSafeUrlHttp(c.in), c.out) << c.in;
}

TEST_F(HttpRequestServiceTest, PlainHttpUrlIsFetchedOverHttps) {
  std::string url = "http://" + TestServer::HostAndPort() + "/test/body?bytes=3";
  std::string body;
  int errors = 0;
  service->AsyncRequest(url, [&](const std::string& b) { body = b; }, [&] { ++errors; });
  ASSERT_TRUE(RunUntil([&] { return !body.empty() || errors; }));
  EXPECT_EQ(body, "xxx");  // the server speaks only TLS
  EXPECT_TRUE(log->Contains("[HttpRequestService] Request https://" + TestServer::HostAndPort()));
}

TEST_F(HttpRequestServiceTest, TextRequestTimesOutAfterTwentySecondsOfFrameTime) {
  int errors = 0, responses = 0;
  service->AsyncRequest(Url("/test/stall?seconds=60"), [&](const std::string&) { ++responses; }, [&] { ++errors; });
  // Frames of one millisecond keep the time spent on connecting small against the 20 s limit, so
  // the sums below hold.
  ASSERT_TRUE(RunUntil([] { return TestServer::Get().InFlight() == 1; }, 3000, 0.001));
  RunFrames(76, 0.25);  // 19 s of frames
  EXPECT_EQ(errors, 0);
  // Eight more frames add 2 s, which makes 21 s in all and takes the request past its limit.
  RunFrames(8, 0.25);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(responses, 0);
  // Named as the time-out it is, with its limit, not as an abort.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[HttpRequestService] ERROR: Timed out after 20 s + / URL: " +
                                                         Url("/test/stall?seconds=60")));
  EXPECT_FALSE(log->Contains("Request aborted"));
}

// More text requests to one host than it gets connections: all start at once, those
// past the cap wait for a connection, and their 20 s count from when they get one.
TEST_F(HttpRequestServiceTest, WaitingForAConnectionDoesNotCountTowardsTheTimeOut) {
  const int cap = engine::WebRequest::kMaxConnectionsPerHost;
  int errors = 0;
  // The loop runs to cap inclusive, so there is one request more than there are connections.
  for (int i = 0; i <= cap; ++i) service->AsyncRequest(Url("/test/stall?seconds=60"), nullptr, [&] { ++errors; });
  ASSERT_TRUE(RunUntil([&] { return TestServer::Get().InFlight() == cap; }, 3000, 0.001));
  // 20.25 s of frames: the first six time out; the last has waited, and has had at most
  // the last frame on the connection they freed.
  RunFrames(81, 0.25);
  EXPECT_EQ(errors, cap);
  // The server goes on counting the stalls the client has given up, so the last request brings the
  // number to cap + 1 and not to 1.
  ASSERT_TRUE(RunUntil([&] { return TestServer::Get().InFlight() == cap + 1; }, 3000, 0.001));
  RunFrames(72, 0.25);  // at most 18.25 s on its connection
  EXPECT_EQ(errors, cap);
  // Another 3 s bring the last request to at least 21 s on its own connection, so now it has to
  // fail as well.
  RunFrames(12, 0.25);
  EXPECT_EQ(errors, cap + 1);
}

// An error status still comes with a complete answer, so the transfer itself succeeds; it is the
// status that has to turn it into a failure, for text and for pictures.
TEST_F(HttpRequestServiceTest, HttpErrorStatusFailsTextRequestAndPictureAttempt) {
  int textErrors = 0;
  service->AsyncRequest(Url("/test/status?code=404"), nullptr, [&] { ++textErrors; });
  Outcome job;
  service->SyncQuickRequest(Url("/test/status?code=500"), "icon", OnPicture(job), OnError(job));
  ASSERT_TRUE(RunUntil([&] { return textErrors && job.failed; }));
  EXPECT_EQ(job.ok, 0);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[HttpRequestService] ERROR: HTTP/1.1 500 + / URL: " +
                                                         Url("/test/status?code=500")));
  // The queue must be free again after a failure, or the jobs behind this one would never start.
  EXPECT_FALSE(Service::fastHttpQueue.IsProcessing);
}

TEST_F(HttpRequestServiceTest, PictureJobTimesOutInFrameTime) {
  Outcome job;
  service->SyncRequest(Url("/test/stall?seconds=60"), "slow", OnPicture(job), OnError(job));
  ASSERT_TRUE(RunUntil([] { return TestServer::Get().InFlight() == 1; }, 3000, 0.001));
  // The same sums as for text: 76 frames of 0.25 s are 19 s, still within the limit, and the 8
  // that follow make 21 s.
  RunFrames(76, 0.25);
  EXPECT_EQ(job.failed, 0);
  RunFrames(8, 0.25);
  // Exactly one failure: a job added through SyncRequest is not tried again after its time-out.
  EXPECT_EQ(job.failed, 1);
  EXPECT_FALSE(Service::slowHttpQueue.IsProcessing);
}

TEST_F(HttpRequestServiceTest, SizeGuardRefusesPicturesOfAMebibyteLessSix) {
  // These settings send the report about a refused picture to the test server's form page, where
  // the test can read what was posted.
  engine::Settings::Set("slack.token", "test-token-0123456789");
  engine::Settings::Set("slack.url", Url("/test/form"));
  engine::Settings::Set("slack.channel", "diag");
  Outcome small, large, later;
  // A mebibyte is 1,048,576 bytes, and six less is 1,048,570. That size is the first to be
  // refused, so 1,048,569 is the largest that still passes.
  std::string smallUrl = Url("/test/picture?bytes=1048569"), largeUrl = Url("/test/picture?bytes=1048570");
  service->SyncRequest(smallUrl, "small", OnPicture(small), OnError(small));
  service->SyncQuickRequest(largeUrl, "large", OnPicture(large), OnError(large));
  ASSERT_TRUE(RunUntil([&] { return (small.ok || small.failed) && (large.ok || large.failed); }));
  EXPECT_EQ(small.ok, 1);
  EXPECT_EQ(small.id, "small");
  ASSERT_TRUE(small.picture);
  EXPECT_GT(small.picture->Width(), 0);  // a real picture of 1,048,569 bytes, decoded
  EXPECT_EQ(large.failed, 1);
  EXPECT_EQ(large.ok, 0);

  // The first report of a run posts the start report, then the address (two transfers,
  // which may reach the server in either order).
  ASSERT_TRUE(RunUntil([] { return TestServer::Get().PostedBodies().size() >= 2; }, 3000, 0.001));
  // The two posts may arrive in either order, so the checks count the bodies that hold a fragment
  // and do not look at positions.
  auto posts = TestServer::Get().PostedBodies();
  auto posted = [&](const std::string& fragment) {
    return std::count_if(posts.begin(), posts.end(),
                         [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
  };
  // The bodies are form-encoded, so the expected text has to be escaped in the same way before it
  // can be found in them.
  EXPECT_EQ(posted("text=" + engine::Url::Escape(std::string(34, '=') + ">\nVersion: ")), 1);
  EXPECT_EQ(posted("text=" + engine::Url::Escape(largeUrl)), 1);
  // Both posts carry the token and the channel, hence 2 for each.
  EXPECT_EQ(posted("token=test-token-0123456789"), 2);
  EXPECT_EQ(posted("channel=diag"), 2);
  // The token belongs in the posts but must not show up in the log, whatever the level of the
  // line.
  for (const auto& line : log->Lines()) EXPECT_EQ(line.text.find("test-token"), std::string::npos) << line.text;

  service->SyncQuickRequest(largeUrl, "again", OnPicture(later), OnError(later));
  ASSERT_TRUE(RunUntil([&] { return later.failed == 1 && TestServer::Get().PostedBodies().size() >= 3; }));
  // A few more frames give a surplus post the chance to arrive before the total is checked: two
  // from the first report and one from this one.
  RunFrames(5);
  EXPECT_EQ(TestServer::Get().PostedBodies().size(), 3u);  // one post per later report
}

TEST_F(HttpRequestServiceTest, BodyThatIsNotAPictureCallsError) {
  Outcome job;
  // The server answers with 100 plain characters, so the download succeeds and only the decoding
  // fails. The caller still gets the error callback.
  service->SyncRequest(Url("/test/body?bytes=100"), "text", OnPicture(job), OnError(job));
  ASSERT_TRUE(RunUntil([&] { return job.ok || job.failed; }));
  EXPECT_EQ(job.failed, 1);
}

TEST_F(HttpRequestServiceTest, SlowQueueRefusesAWaitingDuplicateOnly) {
  Outcome first, duplicate, again;
  service->SyncRequest(Url("/catalogue/files/thumbs/sun.png"), "key", OnPicture(first), OnError(first));
  // The address differs but the id is the same, and the id alone decides: this job is refused, and
  // neither of its callbacks ever runs.
  service->SyncRequest(Url("/catalogue/files/thumbs/leaf.png"), "key", OnPicture(duplicate), OnError(duplicate));
  EXPECT_EQ(Service::slowHttpQueue.MyQueue.size(), 1u);
  EXPECT_TRUE(Service::ContainJob(Service::slowHttpQueue, "key"));
  // Ids are compared exactly, upper and lower case included.
  EXPECT_FALSE(Service::ContainJob(Service::slowHttpQueue, "KEY"));
  RunFrames(1);  // the physics step takes the job out of the queue
  EXPECT_FALSE(Service::ContainJob(Service::slowHttpQueue, "key"));
  // Only waiting jobs count as duplicates. The first one has left the queue, so its id is accepted
  // again whether or not its picture has arrived.
  service->SyncRequest(Url("/catalogue/files/thumbs/leaf.png"), "key", OnPicture(again), OnError(again));
  EXPECT_EQ(Service::slowHttpQueue.MyQueue.size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return first.ok && again.ok; }));
  EXPECT_EQ(duplicate.ok + duplicate.failed, 0);
  // The fast queue takes duplicates.
  service->SyncQuickRequest(Url("/a.png"), "k", nullptr);
  service->SyncQuickRequest(Url("/a.png"), "k", nullptr);
  // No frame has run since the two calls, so neither job has been taken out yet and both must
  // still be waiting.
  EXPECT_EQ(Service::fastHttpQueue.MyQueue.size(), 2u);
}

TEST_F(HttpRequestServiceTest, QueuesRunSideBySideOneJobEach) {
  Outcome slow1, slow2, fast1;
  // Stalls long enough that both are in flight together even on a loaded machine.
  service->SyncRequest(Url("/test/stall?seconds=1.5"), "s1", OnPicture(slow1), OnError(slow1));
  service->SyncRequest(Url("/catalogue/files/thumbs/sun.png"), "s2", OnPicture(slow2), OnError(slow2));
  service->SyncQuickRequest(Url("/test/stall?seconds=1.5"), "f1", OnPicture(fast1), OnError(fast1));
  ASSERT_TRUE(RunUntil([] { return TestServer::Get().InFlight() == 2; }, 3000, 0.001));
  EXPECT_TRUE(Service::slowHttpQueue.IsProcessing);
  EXPECT_TRUE(Service::fastHttpQueue.IsProcessing);
  EXPECT_EQ(Service::slowHttpQueue.MyQueue.size(), 1u);  // the second waits for the first
  ASSERT_TRUE(RunUntil([&] { return slow2.ok + slow2.failed > 0 && fast1.ok + fast1.failed > 0; }, 3000, 0.001));
  // Two is one job for each queue. A queue that started its second job early would have brought
  // this to 3.
  EXPECT_EQ(TestServer::Get().MaxInFlight(), 2);
  auto targets = TestServer::Get().Targets();
  ASSERT_EQ(targets.size(), 3u);
  // The two stalls may reach the server in either order, so only the third place is certain.
  EXPECT_EQ(targets[2], "/catalogue/files/thumbs/sun.png");  // only after the stalled job
  EXPECT_EQ(slow1.failed + fast1.failed, 2);  // a stall answers text, not a picture
}

TEST_F(HttpRequestServiceTest, ClearQueuesKeepsJobInFlightAndFastQueue) {
  Outcome inFlight, waiting, icon;
  service->SyncRequest(Url("/test/stall?seconds=0.2"), "busy", OnPicture(inFlight), OnError(inFlight));
  service->SyncRequest(Url("/catalogue/files/thumbs/sun.png"), "waits", OnPicture(waiting), OnError(waiting));
  service->SyncQuickRequest(Url("/catalogue/files/icons/sky.png"), "icon", OnPicture(icon), OnError(icon));
  service->SyncQuickRequest(Url("/catalogue/files/icons/boats.png"), "icon2", nullptr);
  // Waits until the first job has been taken out of the queue; before that, clearing would drop it
  // along with the waiting one.
  ASSERT_TRUE(RunUntil([] { return Service::slowHttpQueue.IsProcessing; }));
  Service::ClearQueues();
  EXPECT_TRUE(Service::slowHttpQueue.MyQueue.empty());
  // Clearing leaves the running job alone, so the queue stays busy until that job ends by itself.
  EXPECT_TRUE(Service::slowHttpQueue.IsProcessing);
  ASSERT_TRUE(RunUntil([&] { return inFlight.ok + inFlight.failed > 0 && icon.ok; }, 3000, 0.001));
  // The second icon has no callback to wait for, so the test waits for the fast queue to run dry
  // and then looks for the request in the server's list.
  ASSERT_TRUE(RunUntil([] { return Service::fastHttpQueue.MyQueue.empty() && !Service::fastHttpQueue.IsProcessing; }));
  // Gives the dropped job time to show itself, should it still be in a queue somewhere.
  RunFrames(5);
  EXPECT_EQ(waiting.ok + waiting.failed, 0);
  EXPECT_EQ(icon.id, "icon");
  auto targets = TestServer::Get().Targets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/catalogue/files/icons/boats.png"), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/catalogue/files/thumbs/sun.png"), 0);
}

// Downloaded pictures are kept at the pixels the gallery's cells show them at (half the
// screen until a cell has told), never below the side of the cached previews.
TEST(DownloadedPictureSize, FollowsTheCellsSide) {
  engine::Screen::SetSize(1080, 1920);
  // A square of 1000 pixels a side is larger than most of the sizes asked for below, so those
  // cases have to scale it down.
  std::vector<uint8_t> pixels(1000 * 1000 * 3, 200);
  std::vector<uint8_t> png = engine::ImageCodec::EncodePng(pixels, 1000, 1000, 3);
  std::string body(png.begin(), png.end());
  struct Case {
    int shownSide;
    int expected;
  };
  // With 0 no cell has told its size yet, so half the screen width counts: 1080 / 2 = 540. A side
  // of 470 is used as it is, 235 is raised to the lower limit of 256, and 2000 leaves the picture
  // at its own 1000, because pictures are not enlarged.
  for (Case c : {Case{0, 540}, Case{470, 470}, Case{235, 256}, Case{2000, 1000}}) {
    Service::SetShownPictureSide(c.shownSide);
    std::shared_ptr<Service::Texture2D> picture = Service::GetTexture(body, "https://example.invalid/a.png");
    ASSERT_TRUE(picture) << c.shownSide;
    EXPECT_EQ(picture->Width(), c.expected) << c.shownSide;
    EXPECT_EQ(picture->Height(), c.expected) << c.shownSide;
  }
  // The side is kept by the service class and outlives this test, so it goes back to 0, the value
  // for a size not yet told.
  Service::SetShownPictureSide(0);
}

}  // namespace
}  // namespace nettest
