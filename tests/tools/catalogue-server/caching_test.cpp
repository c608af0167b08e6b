// What the server sends once and what it lets clients keep: answers made and
// compressed at load, validators and 304 answers, a catalogue swapped in whole or
// refused, and the operators' endpoints counting what was served.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/tools/catalogue-server/raw_client.h"
#include "tests/tools/catalogue-server/server_fixture.h"
#include "tools/catalogue-server/answer_set.h"
#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/server_metrics.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Starts a server with default options for each test and talks to it through one client. Tests
// change the catalogue by rewriting its JSON file and then ask the server to reload it.
class CachingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start(server.Defaults()));
    client = server.Client();
  }

  // The result converts to false when the request itself failed, so it has to be tested before its
  // status or body is read.
  httplib::Result Get(const std::string& path, httplib::Headers headers = {}) {
    return client->Get(path, headers);
  }
  void WriteCatalogue(const json& doc) {
    // Replaced whole, as an operator's tool would: written beside it, then renamed.
    std::string path = server.CatalogueFolder() + "/catalogue.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename puts it in place.
    std::ofstream(path + ".new") << doc.dump();
    std::filesystem::rename(path + ".new", path);
  }
  json Catalogue() { return json::parse(std::ifstream(server.CatalogueFolder() + "/catalogue.json")); }
  // A failed request also counts as 0, so a test that expects 1 or 2 proves that a real answer
  // came back.
  size_t LatestCount() {
    auto result = Get("/catalogue/api.php?latest");
    return result && result->status == 200 ? json::parse(result->body)["HD_WALLPAPER"].size() : 0;
  }

  ServerFixture server;
  // Declared after the server, so it is destroyed first and closes its connection while the server
  // still exists.
  std::unique_ptr<httplib::Client> client;
};

TEST_F(CachingTest, FilesAndAnswersCarryValidatorsAndAnswer304) {
  // One path is a file from disk, the other an answer made from the catalogue, and both must
  // follow the same rules.
  for (const char* path : {"/catalogue/files/pictures/sun.png", "/catalogue/api.php?latest"}) {
    auto first = Get(path);
    ASSERT_TRUE(first && first->status == 200) << path;
    std::string etag = first->get_header_value("ETag");
    std::string modified = first->get_header_value("Last-Modified");
    EXPECT_FALSE(etag.empty()) << path;
    EXPECT_NE(first->get_header_value("Cache-Control").find("max-age="), std::string::npos) << path;
    struct Case {
      const char* name;
      httplib::Headers headers;
      int status;
    };
    // A matching tag gives 304 even in a list or marked weak, since If-None-Match compares weakly.
    // In the last case the date alone would match, but HTTP ignores If-Modified-Since when
    // If-None-Match is present, so the full body is due.
    std::vector<Case> cases = {
        {"the same tag", {{"If-None-Match", etag}}, 304},
        {"the tag among others", {{"If-None-Match", "\"other\", " + etag}}, 304},
        {"the tag as weak", {{"If-None-Match", "W/" + etag}}, 304},
        {"another tag", {{"If-None-Match", "\"0-0\""}}, 200},
        {"another tag wins over a date", {{"If-None-Match", "\"0-0\""}, {"If-Modified-Since", modified}}, 200},
    };
    if (!modified.empty()) {  // files have dates; answers only tags
      cases.push_back({"the same date", {{"If-Modified-Since", modified}}, 304});
      cases.push_back({"an older date", {{"If-Modified-Since", "Mon, 01 Jan 1990 00:00:00 GMT"}}, 200});
      // A date that cannot be parsed counts as no condition at all, hence the full answer.
      cases.push_back({"a date that is not one", {{"If-Modified-Since", "yesterday"}}, 200});
    }
    for (const Case& c : cases) {
      auto result = Get(path, c.headers);
      ASSERT_TRUE(result) << path << " " << c.name;
      EXPECT_EQ(result->status, c.status) << path << " " << c.name;
      if (c.status == 304) {
        EXPECT_TRUE(result->body.empty()) << path << " " << c.name;
        // The 304 must repeat the tag, so the client knows which stored copy is still good.
        EXPECT_EQ(result->get_header_value("ETag"), etag) << path << " " << c.name;
      } else {
        EXPECT_EQ(result->body, first->body) << path << " " << c.name;
      }
    }
  }
}

TEST_F(CachingTest, HeadAnswersTheHeadersOfGetWithoutTheBody) {
  for (const char* path : {"/catalogue/files/pictures/sun.png", "/catalogue/api.php?latest"}) {
    auto get = Get(path);
    auto head = client->Head(path);
    ASSERT_TRUE(get && head) << path;
    EXPECT_EQ(head->status, 200) << path;
    EXPECT_TRUE(head->body.empty()) << path;
    // The length is that of the body GET would send, although none follows here.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(get->body.size())) << path;
    EXPECT_EQ(head->get_header_value("ETag"), get->get_header_value("ETag")) << path;
  }
  // Body bytes sent after the HEAD would be taken for the start of this answer and spoil it.
  EXPECT_EQ(Get("/healthz")->status, 200) << "the connection goes on after a HEAD";
}

TEST_F(CachingTest, AnswersComeInTheEncodingTheClientAcceptsAndDecodeToTheSameJson) {
  auto plain = Get("/catalogue/api.php?latest");
  ASSERT_TRUE(plain && plain->status == 200);
  EXPECT_EQ(plain->get_header_value("Vary"), "Accept-Encoding");
  struct Case {
    const char* accept;
    const char* encoding;
  };
  // With several encodings on offer br is preferred, and a star accepts it too. A q of 0 forbids
  // br, which leaves gzip, and identity asks for no compression.
  for (const Case& c : {Case{"gzip, deflate, br", "br"}, Case{"gzip", "gzip"}, Case{"br;q=0, gzip", "gzip"},
                        Case{"identity", ""}, Case{"*", "br"}}) {
    auto raw = Get("/catalogue/api.php?latest", {{"Accept-Encoding", c.accept}});
    ASSERT_TRUE(raw && raw->status == 200) << c.accept;
    // A missing header reads as an empty string, so the identity case checks that no encoding is
    // named.
    EXPECT_EQ(raw->get_header_value("Content-Encoding"), c.encoding) << c.accept;
    // A different tag per encoding, so a cache never serves one for another.
    if (*c.encoding) {
      EXPECT_NE(raw->get_header_value("ETag"), plain->get_header_value("ETag")) << c.accept;
    }
    // A second client, left at the library's default of decompressing bodies, shows that the
    // compressed bytes decode to the plain JSON. It needs the fixture's CA file because it
    // verifies the certificate.
    httplib::Client decoding(server.Get().Origin());
    decoding.set_ca_cert_path(server.CaFile().c_str());
    decoding.enable_server_certificate_verification(true);
    auto decoded = decoding.Get("/catalogue/api.php?latest", {{"Accept-Encoding", c.accept}});
    ASSERT_TRUE(decoded) << c.accept;
    EXPECT_EQ(decoded->body, plain->body) << c.accept;
  }
}

// Works on the answer set directly, without a server. The query cat_id=%31%32 is cat_id=12 with
// its digits escaped, so the lookup has to cope with escapes.
TEST(AnswerSetTest, CategoryQueriesFindTheirAnswerEscapedOrNot) {
  std::string error;
  auto loaded = catalogue::Catalogue::Load(std::string(NUMBRUSH_SOURCE_DIR) + "/tests/support/fixtures/catalogue", error);
  ASSERT_TRUE(loaded) << error;
  auto set = catalogue::AnswerSet::Build(*loaded, "https://h/catalogue/files/", {});
  const std::string base = "https://h/catalogue/files/";
  // Built once, the same bytes as answering on demand.
  for (const char* query : {"latest", "cat_list", "cat_id=12", "cat_id=%31%32", "story_cat_id=20", "cat_id=404",
                            "latest_daily", "freestyle"}) {
    const catalogue::AnswerSet::Answer* answer = set->Find(query);
    ASSERT_TRUE(answer) << query;
    EXPECT_EQ(answer->identity, *loaded->Answer(query, base)) << query;
  }
  // Unknown and empty queries find nothing, so a caller must check the result before using it.
  EXPECT_FALSE(set->Find("drop_table"));
  EXPECT_FALSE(set->Find(""));
}

TEST_F(CachingTest, AReloadSwapsInAWholeCatalogueAndRefusesABrokenOne) {
  ASSERT_EQ(LatestCount(), 2u);
  json doc = Catalogue();
  // From here on doc is the good catalogue with one latest artwork. The count of 1 tells it apart
  // from the fixture's 2 and from the 0 of a failed request.
  doc["basic"]["latest"] = json::array({"101"});
  WriteCatalogue(doc);
  std::string error;
  ASSERT_TRUE(server.Get().Reload(error)) << error;
  EXPECT_EQ(LatestCount(), 1u);

  struct Case {
    const char* name;
    std::function<void()> breakIt;
  };
  // The cases run in order on one folder, each replacing or removing the file the one before left.
  // The second edits a copy, so doc itself stays valid.
  std::vector<Case> cases = {
      {"not JSON", [&] { std::ofstream(server.CatalogueFolder() + "/catalogue.json") << "{\"format\": 1, \"bas"; }},
      {"an unknown artwork in latest", [&] {
         // Artwork 101 is known and 999 is not, so a single bad reference must refuse the whole
         // file, not just drop one entry.
         json broken = doc;
         broken["basic"]["latest"] = json::array({"101", "999"});
         WriteCatalogue(broken);
       }},
      {"no catalogue at all", [&] { std::filesystem::remove(server.CatalogueFolder() + "/catalogue.json"); }},
  };
  for (const Case& c : cases) {
    c.breakIt();
    EXPECT_FALSE(server.Get().Reload(error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(LatestCount(), 1u) << c.name << ": the loaded catalogue keeps serving";
  }
  EXPECT_GE(server.ProblemLines().size(), 1u);
  // One refusal for each case above; the successful reload at the start is not among them.
  EXPECT_EQ(server.Get().Metrics().reloadsRefused.load(), 3);
}

// Builds its own server because watching has to be switched on in the options before the start.
TEST(CatalogueWatchTest, AChangedFolderIsReadAgainWithoutASignal) {
  ServerFixture server;
  auto options = server.Defaults();
  options.watchCatalogue = true;
  ASSERT_TRUE(server.Start(options));
  auto client = server.Client();
  std::string path = server.CatalogueFolder() + "/catalogue.json";
  json doc = json::parse(std::ifstream(path));
  doc["basic"]["latest"] = json::array({"102"});
  // The new file is written inside the watched folder and then renamed, yet the count at the end
  // allows just one reload for both steps.
  std::ofstream(path + ".new") << doc.dump();
  std::filesystem::rename(path + ".new", path);
  bool swapped = false;
  // Polls up to 500 times with 10 ms between tries, so it waits about 5 seconds at least before
  // giving up and ends early once the count falls from 2 to 1.
  for (int i = 0; i < 500 && !swapped; ++i) {
    auto result = client->Get("/catalogue/api.php?latest");
    swapped = result && json::parse(result->body)["HD_WALLPAPER"].size() == 1;
    if (!swapped) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(swapped);
  // The load at the start is not counted as a reload.
  EXPECT_EQ(server.Get().Metrics().reloads.load(), 1);
}

TEST_F(CachingTest, OperatorsSeeHealthReadinessAndWhatWasServed) {
  EXPECT_EQ(Get("/healthz")->status, 200);
  auto ready = Get("/readyz");
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->status, 200) << ready->body;
  // Three good queries and one unknown one make four api requests: 3 with status 200, 1 with 400,
  // and 4 in the timing histogram.
  for (int i = 0; i < 3; ++i) Get("/catalogue/api.php?latest");
  Get("/catalogue/api.php?nothing");
  Get("/catalogue/files/svg/missing.svg");
  RawClient stream(server.Port(), server.CaFile());
  stream.Send("GET /push/stream HTTP/1.1\r\nHost: h\r\n\r\n");
  // Waiting for the first event makes sure the stream is open before the metrics are read. The
  // client stays in scope, so the gauge still shows 1.
  stream.ReadUntil("event: token", 5);
  auto metrics = Get("/metrics");
  ASSERT_TRUE(metrics && metrics->status == 200);
  const std::string& text = metrics->body;
  // The line break at the end of each sample pins the whole value; without it, a 3 would also
  // match 30.
  for (const char* expected : {"catalogue_requests_total{route=\"api\",status=\"200\"} 3\n",
                               "catalogue_requests_total{route=\"api\",status=\"400\"} 1\n",
                               "catalogue_requests_total{route=\"files\",status=\"404\"} 1\n",
                               "catalogue_request_seconds_count{route=\"api\"} 4\n", "catalogue_open_streams 1\n",
                               "# TYPE catalogue_request_seconds histogram\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The services' counters follow what was stored and sent.
  const std::string batch = R"({"client_id":"c","events":[{"name":"a","params":{"event_id":"m1"}},
                                {"name":"b","params":{"event_id":"m2"}}]})";
  // The first post stores m1 and m2. The second carries the same ids, so both are dropped, yet it
  // is answered with 204 as well: 2 stored, 2 dropped, 2 requests.
  client->Post("/mp/collect", batch, "application/json");
  client->Post("/mp/collect", batch, "application/json");  // a resend: both events repeat
  httplib::Headers admin{{"Authorization", std::string("Bearer ") + ServerFixture::kAdminKey}};
  client->Post("/admin/push", admin, R"({"Daily":"1"})", "application/json");
  // Read again, because the first text was taken before the events and the push.
  std::string later = Get("/metrics")->body;
  for (const char* expected : {"catalogue_events_stored_total 2\n", "catalogue_events_dropped_total 2\n",
                               "catalogue_pushes_sent_total 1\n",
                               "catalogue_requests_total{route=\"collect\",status=\"204\"} 2\n",
                               "catalogue_requests_total{route=\"admin_push\",status=\"200\"} 1\n"})
    EXPECT_NE(later.find(expected), std::string::npos) << expected << "\n" << later;
  // Every sample line is "name{labels} value" or "name value".
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    EXPECT_NE(line.find(' '), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace servertest
