// Request headers and the answer's validators: conditional requests against the
// catalogue server, header values that could forge lines, and Retry-After.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/web_request.h"
#include "tests/support/net_fixture.h"

namespace nettest {
namespace {

// Sends real requests to a catalogue server and checks caching headers, refused header fields and
// the answer to a client that posts too fast. A request takes its headers first, then Finish sends
// it and waits, and only then are status, validators and body read. The first two tests take an
// ETag from a plain answer and offer it again, so a 304 or a 200 tells whether the header reached
// the server. The last test runs a second server with a very low rate.
class ValidatorsTest : public NetTest {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on to
  // its own checks with an unfinished request.
  void Finish(engine::WebRequest& request) {
    request.Send();
    ASSERT_TRUE(RunUntil([&] { return request.IsDone(); })) << request.Url();
  }
};

TEST_F(ValidatorsTest, ConditionalRequestsGetA304WithoutABody) {
  const std::string url = TestServer::Origin() + "/catalogue/files/icons/nature.png";
  auto first = engine::WebRequest::GetPicture(url);
  Finish(*first);
  ASSERT_EQ(first->ResponseCode(), 200);
  const std::string etag = first->ETag();
  const std::string modified = first->LastModified();
  ASSERT_FALSE(etag.empty());
  ASSERT_FALSE(modified.empty());
  EXPECT_EQ(first->ResponseHeader("etag"), etag) << "names are case-insensitive";
  EXPECT_EQ(first->MaxAgeSeconds(), 86400);
  // -1 stands for an answer without Retry-After, which keeps it apart from a wait of 0 seconds.
  EXPECT_EQ(first->RetryAfterSeconds(), -1);
  EXPECT_FALSE(first->IsNotModified());

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> headers;
    long status;
  };
  // An entity tag includes its double quotes, hence the escaped ones in the tag that must not
  // match.
  const std::vector<Case> cases = {
      {"the tag", {{"If-None-Match", etag}}, 304},
      {"the date", {{"If-Modified-Since", modified}}, 304},
      {"both", {{"If-None-Match", etag}, {"If-Modified-Since", modified}}, 304},
      {"another tag", {{"If-None-Match", "\"0-0\""}}, 200},
  };
  for (const Case& c : cases) {
    auto request = engine::WebRequest::GetPicture(url);
    for (const auto& [name, value] : c.headers) EXPECT_TRUE(request->SetRequestHeader(name, value)) << c.name;
    Finish(*request);
    EXPECT_EQ(request->ResponseCode(), c.status) << c.name;
    // A 304 counts as a success although it has no body, so code that needs the bytes has to ask
    // IsNotModified first.
    EXPECT_EQ(request->Result(), engine::WebRequestResult::Success) << c.name;
    EXPECT_EQ(request->IsNotModified(), c.status == 304) << c.name;
    EXPECT_EQ(request->Body().empty(), c.status == 304) << c.name;
    EXPECT_EQ(request->ETag(), etag) << c.name;
  }
  // A catalogue answer carries its own tag and the shorter max-age.
  auto answer = engine::WebRequest::Get(TestServer::Origin() + "/catalogue/api.php?latest");
  Finish(*answer);
  ASSERT_EQ(answer->ResponseCode(), 200);
  EXPECT_EQ(answer->MaxAgeSeconds(), 60);
  auto again = engine::WebRequest::Get(answer->Url());
  ASSERT_TRUE(again->SetRequestHeader("If-None-Match", answer->ETag()));
  Finish(*again);
  EXPECT_TRUE(again->IsNotModified());
  EXPECT_TRUE(again->Body().empty());
}

TEST_F(ValidatorsTest, HeadersThatCouldForgeLinesAreRefusedAndNeverSent) {
  const std::string url = TestServer::Origin() + "/catalogue/files/icons/nature.png";
  auto probe = engine::WebRequest::Get(url);
  Finish(*probe);
  const std::string etag = probe->ETag();
  ASSERT_FALSE(etag.empty());

  struct Case {
    std::string name;
    std::string value;
  };
  const std::vector<Case> refused = {
      {"If-None-Match", etag + "\r\nX-Forged: 1"},
      {"If-None-Match", etag + "\nX-Forged: 1"},
      {"If-None-Match", etag + "\r"},
      {"If-None-Match", etag + std::string(1, '\0')},
      {"If-None-Match\r\nX-Forged", etag},
      {"If None Match", etag},
      {"If-None-Match:", etag},
      {"", etag},
  };
  for (const Case& c : refused) {
    // Clearing per case makes the count below mean one error for this header alone.
    log->Clear();
    auto request = engine::WebRequest::Get(url);
    EXPECT_FALSE(request->SetRequestHeader(c.name, c.value)) << c.name;
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1u) << c.name;
    Finish(*request);
    // The tag would have made it a 304: nothing of the refused header went out.
    EXPECT_EQ(request->ResponseCode(), 200) << c.name;
  }
  auto late = engine::WebRequest::Get(url);
  late->Send();
  EXPECT_FALSE(late->SetRequestHeader("If-None-Match", etag)) << "headers go before Send";
}

TEST_F(ValidatorsTest, RetryAfterIsReadFromABusyAnswer) {
  // A server of its own with a rate that refuses the second post at once.
  catalogue::CatalogueServer busy;
  catalogue::CatalogueServer::Options options;
  options.certificateFile = TestServer::Folder() + "/server.pem";
  options.keyFile = TestServer::Folder() + "/server.key";
  // At 0.01 a second, a further post is earned after 1 / 0.01 = 100 seconds, far longer than the
  // loop takes; the burst of 1 lets the first one through.
  options.collectPerSecond = 0.01;
  options.collectBurst = 1;
  options.maxConnections = 100;
  std::string error;
  ASSERT_TRUE(busy.Start(options, error)) << error;
  std::vector<long> statuses, waits;
  for (int i = 0; i < 2; ++i) {
    auto post = engine::WebRequest::PostJson(busy.Origin() + "/mp/collect", "{}");
    Finish(*post);
    statuses.push_back(post->ResponseCode());
    waits.push_back(post->RetryAfterSeconds());
  }
  // Both answers are already copied into the vectors, so the server can stop before they are
  // checked.
  busy.Stop();
  // Any status but 429 will do: the test is about the rate, not about whether "{}" is an
  // acceptable body.
  EXPECT_NE(statuses[0], 429);
  EXPECT_EQ(waits[0], -1);
  EXPECT_EQ(statuses[1], 429);
  EXPECT_GE(waits[1], 1);
}

}  // namespace
}  // namespace nettest
