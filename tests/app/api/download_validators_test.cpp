// The game keeps the validators of what it downloads next to the stored copy and asks
// for changes only: a 304 hands the stored copy on, a changed file or a damaged record
// gets the file whole. Against a catalogue server of the test's own, over a copy of the
// fixture catalogue it can change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/catalogue/DownloadValidators.h"
#include "app/catalogue/MPEvents.h"
#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"
#include "engine/storage/atomic_file.h"
#include "tests/support/api_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/catalogue-server/padded_png.h"
#include "tools/catalogue-server/server_metrics.h"

namespace nettest {
namespace {

class DownloadValidatorsTest : public ApiTest {
 protected:
  void SetUp() override {
    // The tests' environment keeps answers in the preferences; these tests need the files.
    variable = engine::Settings::EnvironmentName("catalogue.answersInPreferences");
    if (const char* value = std::getenv(variable.c_str())) kept = value;
    ::unsetenv(variable.c_str());
    ApiTest::SetUp();
    engine::Application::Configure({folder.File("data"), folder.File("config"), "", folder.File("cache"), ""});
    std::filesystem::copy(TestServer::FixtureCatalogue(), folder.File("catalogue"),
                          std::filesystem::copy_options::recursive);
    catalogue::CatalogueServer::Options options;
    options.catalogueFolder = folder.File("catalogue");
    options.certificateFile = TestServer::Folder() + "/server.pem";
    options.keyFile = TestServer::Folder() + "/server.key";
    options.maxConnections = 100;
    std::string error;
    ASSERT_TRUE(server.Start(options, error)) << error;
    engine::Settings::Set("catalogue.host", "127.0.0.1:" + std::to_string(server.Port()));
  }
  void TearDown() override {
    server.Stop();
    ApiTest::TearDown();
    if (kept) ::setenv(variable.c_str(), kept->c_str(), 1);
  }

  // Answers of route with status the server has sent so far.
  long long Served(std::string_view route, int status) const {
    std::string text = server.Metrics().Text();
    std::string key = "catalogue_requests_total{route=\"" + std::string(route) + "\",status=\"" +
                      std::to_string(status) + "\"} ";
    size_t at = text.find(key);
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + key.size());
  }

  // The server counts an answer once it has been written, which can be just after the
  // client has read it: waits up to two seconds for the count to reach `want`.
  long long ServedReaching(std::string_view route, int status, long long want) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    long long count = Served(route, status);
    while (count < want && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      count = Served(route, status);
    }
    return count;
  }

  // Loads category 1's icon from the server's nature.png; whether it was set.
  bool LoadIcon() {
    auto category = std::make_shared<Category>();
    category->cid = "1";
    category->category_image = server.Origin() + "/catalogue/files/icons/nature.png";
    bool set = false;
    engine::Subscription s = category->OnIconChanged.Add([&] { set = true; });
    api->LoadCategoryImage(category);
    RunUntil([&] {
      const HttpRequestService::HttpQueue& queue = HttpRequestService::fastHttpQueue;
      return set || (!queue.IsProcessing && queue.MyQueue.empty());
    });
    return set && category->Icon();
  }

  TempFolder folder;
  catalogue::CatalogueServer server;
  std::string variable;
  std::optional<std::string> kept;
};

TEST_F(DownloadValidatorsTest, ASecondRequestSendsTheValidatorsAndUsesTheStoredCopyOn304) {
  std::vector<engine::Subscription> subscriptions;
  struct Kind {
    const char* name;
    const char* route;
    // Fetches the way the game does and returns what the game got ("" for nothing).
    std::function<std::string()> fetch;
  };
  const std::string svgCopy = folder.File("cache/sun.svg");
  const std::vector<Kind> kinds = {
      {"category icon", "files",
       [&] {
         return LoadIcon() ? engine::AtomicFile::Read(folder.File("cache/icons/1.icon")).content : std::string();
       }},
      {"catalogue answer", "api",
       [&] {
         std::string got;
         subscriptions.push_back(MPEvents::OnCategoryListFetched.Add([&](const CategoryList& list) {
           got = list.empty() ? "" : list[0]->cid + " of " + std::to_string(list.size());
         }));
         api->GetCategoriesBasic();
         RunUntil([&] { return !got.empty(); });
         RunUntil([&] { return api->PendingWrites().empty(); });  // stored, as between two starts
         subscriptions.clear();
         return got;
       }},
      {"SVG", "files",
       [&] {
         std::string got;
         service->AsyncRequest(
             server.Origin() + "/catalogue/files/svg/sun.svg",
             [&](const std::string& body) {
               // The caller keeps the copy, as the coloring screen and the previews do.
               (void)engine::AtomicFile::Write(svgCopy, body);
               got = body;
             },
             nullptr, 0, svgCopy);
         RunUntil([&] { return !got.empty(); });
         return got;
       }},
  };
  for (const Kind& kind : kinds) {
    long long fresh = Served(kind.route, 200), unchanged = Served(kind.route, 304);
    std::string first = kind.fetch();
    ASSERT_FALSE(first.empty()) << kind.name;
    EXPECT_EQ(ServedReaching(kind.route, 200, fresh + 1), fresh + 1) << kind.name;
    std::string second = kind.fetch();
    EXPECT_EQ(second, first) << kind.name;
    EXPECT_EQ(ServedReaching(kind.route, 304, unchanged + 1), unchanged + 1) << kind.name << ": the second request got no body";
    EXPECT_EQ(Served(kind.route, 200), fresh + 1) << kind.name;
  }
  EXPECT_TRUE(log->Contains("NOT MODIFIED"));
}

TEST_F(DownloadValidatorsTest, AChangedFileOrADamagedRecordIsDownloadedWhole) {
  const std::string copy = folder.File("cache/icons/1.icon");
  const std::string record = copy + std::string(DownloadValidators::kSuffix);
  const std::string changed = catalogue::PaddedPng::Make(catalogue::PaddedPng::kMinimumSize + 40);
  struct Step {
    const char* name;
    std::function<void()> before;
    int status;              // what the server answers
    const char* logged;      // a line the step logs once, or nullptr
  };
  const std::vector<Step> steps = {
      {"first", [] {}, 200, nullptr},
      {"unchanged", [] {}, 304, nullptr},
      {"changed on the server",
       [&] {
         ASSERT_EQ(engine::AtomicFile::Write(folder.File("catalogue/icons/nature.png"), changed),
                   engine::FileError::None);
       },
       200, nullptr},
      {"unchanged again", [] {}, 304, nullptr},
      {"damaged record", [&] { (void)engine::AtomicFile::Write(record, "numbrush-validators 1\nhalf a rec"); }, 200,
       "is damaged"},
      {"record rewritten", [] {}, 304, nullptr},
      {"a line break in the stored tag",
       [&] {
         std::string text = engine::AtomicFile::Read(record).content;
         size_t tag = text.find('\n', text.find('\n') + 1) + 1;
         text.insert(text.find('\n', tag), "\r");
         (void)engine::AtomicFile::Write(record, text);
       },
       200, "is damaged"},
  };
  for (const Step& step : steps) {
    step.before();
    log->Clear();
    long long count = Served("files", step.status);
    EXPECT_TRUE(LoadIcon()) << step.name;
    EXPECT_EQ(ServedReaching("files", step.status, count + 1), count + 1) << step.name;
    if (step.logged) {
      size_t lines = 0;
      for (const auto& line : log->Lines()) lines += line.text.find(step.logged) != std::string::npos;
      EXPECT_EQ(lines, 1u) << step.name;
    }
  }
  EXPECT_EQ(engine::AtomicFile::Read(copy).content, changed) << "the changed file replaced the stored copy";
}

TEST_F(DownloadValidatorsTest, AQueueRetryWaitsAsLongAsRetryAfterSays) {
  // A server that takes one connection: while a stalled request holds it, the picture
  // gets 503 with Retry-After: 1.
  catalogue::CatalogueServer busy;
  catalogue::CatalogueServer::Options options;
  options.catalogueFolder = folder.File("catalogue");
  options.certificateFile = TestServer::Folder() + "/server.pem";
  options.keyFile = TestServer::Folder() + "/server.key";
  options.testHooks = true;
  options.maxConnections = 1;
  std::string error;
  ASSERT_TRUE(busy.Start(options, error)) << error;
  auto hold = engine::WebRequest::Get(busy.Origin() + "/test/stall?seconds=30");
  hold->Send();
  ASSERT_TRUE(RunUntil([&] { return busy.InFlight() == 1; }));

  std::vector<float> failures;
  float succeeded = -1;
  HttpRequestService::fastHttpQueue.MyQueue.emplace_back(
      busy.Origin() + "/catalogue/files/icons/nature.png", "icon",
      [&](std::shared_ptr<HttpRequestService::Texture2D>, const std::string&) {
        succeeded = engine::Time::TimeSinceStart();
      },
      [&] {
        failures.push_back(engine::Time::TimeSinceStart());
        hold.reset();  // the connection comes free for the next attempt
        busy.ClearRecords();
      },
      3);
  // Short frames: an attempt takes a few, the wait a hundred.
  ASSERT_TRUE(RunUntil([&] { return succeeded >= 0; }, 5000, 0.01));
  busy.Stop();
  ASSERT_FALSE(failures.empty());
  for (size_t i = 0; i < failures.size(); ++i) {
    float next = i + 1 < failures.size() ? failures[i + 1] : succeeded;
    EXPECT_GE(next - failures[i], 1.0f) << "attempt " << i + 2 << " came before Retry-After ran out";
  }
}

}  // namespace
}  // namespace nettest
