// The answers naming files on another host (--public-base-url), and the catalogue
// exported as a static tree that nginx, with the repository's configuration, serves
// with the server's very bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_folder.h"
#include "tests/tools/catalogue-server/server_fixture.h"
#include "tests/tools/catalogue-server/server_test_helpers.h"
#include "tests/tools/catalogue-server/static_host.h"
#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/public_address.h"
#include "tools/catalogue-server/server_config.h"

namespace servertest {
namespace {

using nlohmann::json;

// Every string in an answer that looks like an address.
void Addresses(const json& value, std::vector<std::string>& out) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.find("://") != std::string::npos) out.push_back(text);
  } else if (value.is_structured()) {
    for (const json& item : value) Addresses(item, out);
  }
}

// Binary mode keeps the bytes exact for comparison with a served body. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first address gains its missing slash and the second, ending in "files//", loses one, so a
// file's relative path can be appended directly to either result.
TEST(PublicAddressTest, TakesHttpAddressesWithOneTrailingSlash) {
  std::string out;
  ASSERT_TRUE(catalogue::PublicAddress::Normalize("https://cdn.example.com/numbrush", out));
  EXPECT_EQ(out, "https://cdn.example.com/numbrush/");
  ASSERT_TRUE(catalogue::PublicAddress::Normalize("http://127.0.0.1:8080/catalogue/files//", out));
  EXPECT_EQ(out, "http://127.0.0.1:8080/catalogue/files/");
  // Each entry breaks a rule: empty, no scheme, a scheme other than http or https, no host
  // (twice), a user name, a space, a quote, a query, a fragment and a newline.
  for (const char* bad : {"", "cdn.example.com/x", "ftp://cdn.example.com/", "https://", "https:///x",
                          "https://user@cdn.example.com/", "https://cdn.example.com/a b", "https://cdn/\"x",
                          "https://cdn/x?y", "https://cdn/x#y", "https://cdn/\n"})
    EXPECT_FALSE(catalogue::PublicAddress::Normalize(bad, out)) << bad;
}

TEST(PublicAddressTest, EveryFileAddressInTheAnswersIsUnderTheBaseUrl) {
  ServerFixture server;
  auto options = server.Defaults();
  // Given without its trailing slash on purpose: FileBase must show that Start normalized it.
  options.publicBaseUrl = "https://cdn.example.com/numbrush";
  ASSERT_TRUE(server.Start(options));
  EXPECT_EQ(server.Get().FileBase(), "https://cdn.example.com/numbrush/");
  auto client = server.Client();
  std::string error;
  auto read = catalogue::Catalogue::Load(server.CatalogueFolder(), error);
  ASSERT_TRUE(read) << error;
  // Counts addresses over all answers, so the test cannot pass merely because the answers held
  // none to check.
  size_t seen = 0;
  for (const std::string& word : read->QueryWords()) {
    auto result = client->Get("/catalogue/api.php?" + word);
    ASSERT_TRUE(result && result->status == 200) << word;
    std::vector<std::string> addresses;
    Addresses(json::parse(result->body), addresses);
    for (const std::string& address : addresses) {
      // rfind with position 0 matches only at the very start, so this is a prefix test.
      EXPECT_EQ(address.rfind("https://cdn.example.com/numbrush/", 0), 0u) << word << ": " << address;
      // The server's own origin must not appear further inside the address either.
      EXPECT_EQ(address.find(server.Get().Origin()), std::string::npos) << address;
    }
    seen += addresses.size();
  }
  EXPECT_GT(seen, 20u);
  // The files are still served by the node itself too.
  auto file = client->Get("/catalogue/files/pictures/sun.png");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
}

// The bad address is tried at three levels: parsing the options, starting a server object
// directly, and running the program itself.
TEST(PublicAddressTest, ABadBaseUrlIsRefusedAtStartWithOneLine) {
  catalogue::ServerConfig config;
  std::string error;
  EXPECT_FALSE(config.Parse({"--public-base-url", "ftp://files.example.com/"}, error));
  EXPECT_EQ(error, "bad value for public-base-url");
  catalogue::ServerConfig good;
  ASSERT_TRUE(good.Parse({"--public-base-url", "https://files.example.com/n"}, error)) << error;
  // Parsing already stores the normalized form, with the slash added.
  EXPECT_EQ(good.options.publicBaseUrl, "https://files.example.com/n/");

  ServerFixture server;
  auto options = server.Defaults();
  options.publicBaseUrl = "files.example.com";
  // A bare server is used since ServerFixture::Start records a test failure when the server
  // refuses to start, which is the outcome wanted here.
  catalogue::CatalogueServer direct;
  EXPECT_FALSE(direct.Start(options, error));
  EXPECT_NE(error.find("public base URL"), std::string::npos) << error;

  std::string output;
  // RunProgram goes through a shell, so the single quotes keep the address with its space as one
  // argument.
  EXPECT_EQ(RunProgram("--catalogue " + server.CatalogueFolder() + " --plain-http --public-base-url 'https://x/ y'",
                       output),
            2);
  // Only the text before the first newline is compared, as the program may print more after it.
  EXPECT_EQ(output.substr(0, output.find('\n')), "numbrush-catalogue-server: bad value for public-base-url");
}

TEST(StaticExportTest, TheExportNeedsItsBaseUrl) {
  ServerFixture server;
  TempFolder out;
  std::string output;
  // The exit code is the same 2 as for a bad value, and the message has to name the option that
  // was left out.
  EXPECT_EQ(RunProgram("--export " + out.File("tree") + " --catalogue " + server.CatalogueFolder(), output), 2);
  EXPECT_NE(output.find("--public-base-url"), std::string::npos) << output;
}

TEST(StaticExportTest, NginxServingTheExportAnswersWithTheServersBytes) {
  if (StaticHost::Program().empty()) GTEST_SKIP() << "nginx is not installed (scripts/setup.sh installs nginx-light)";
  // The port is chosen before the export because it becomes part of every file address written
  // into the exported answers.
  int port = StaticHost::FreePort();
  ASSERT_GT(port, 0);
  std::string base = "http://127.0.0.1:" + std::to_string(port) + "/catalogue/files/";

  // nginx takes its port before the server picks one of its own.
  ServerFixture server;
  TempFolder out;
  std::string tree = out.File("tree"), output;
  // The fixture has not been started yet; its constructor has already copied the catalogue, which
  // is all the export reads.
  ASSERT_EQ(RunProgram("--export " + tree + " --catalogue " + server.CatalogueFolder() + " --public-base-url " + base,
                       output),
            0)
      << output;
  EXPECT_EQ(output.rfind("exported ", 0), 0u) << output;
  StaticHost host;
  std::string error;
  ASSERT_TRUE(host.Start(tree, port, error)) << error;

  auto options = server.Defaults();
  // The server must use the same base as the export, or the bodies would differ in every file
  // address.
  options.publicBaseUrl = base;
  ASSERT_TRUE(server.Start(options));
  httplib::Client nginx("127.0.0.1", port);
  // Like the fixture's client, this one leaves bodies compressed, so the comparison below covers
  // the encoded bytes themselves.
  nginx.set_decompress(false);
  nginx.set_keep_alive(true);
  nginx.set_read_timeout(5);
  auto client = server.Client();

  auto read = catalogue::Catalogue::Load(server.CatalogueFolder(), error);
  ASSERT_TRUE(read) << error;
  std::vector<std::string> words = read->QueryWords();
  // Queries beyond the catalogue's own list: ids of 999, an empty id and an unknown word. Whatever
  // status and body the server gives them, nginx must give the same.
  words.insert(words.end(), {"cat_id=999", "story_cat_id=999", "freestyle_cat_id=", "no_such_word"});
  int compressed = 0;
  for (const std::string& word : words) {
    // The empty entry adds no header, two name a single encoding, one offers both, and the last
    // refuses br explicitly with q=0, so it may not be answered with br.
    for (const char* accept : {"", "gzip", "br", "br, gzip", "gzip, br;q=0"}) {
      httplib::Headers headers;
      if (*accept) headers.emplace("Accept-Encoding", accept);
      std::string path = "/catalogue/api.php?" + word;
      auto expected = client->Get(path, headers);
      auto got = nginx.Get(path, headers);
      ASSERT_TRUE(expected && got) << path;
      std::string where = path + " with Accept-Encoding: " + accept;
      EXPECT_EQ(got->status, expected->status) << where;
      EXPECT_EQ(got->body, expected->body) << where;
      EXPECT_EQ(got->get_header_value("Content-Encoding"), expected->get_header_value("Content-Encoding")) << where;
      if (expected->status == 200) {
        EXPECT_EQ(got->get_header_value("Content-Type"), "application/json") << where;
        EXPECT_EQ(got->get_header_value("Vary"), "Accept-Encoding") << where;
      }
      // Counting the server's encodings is enough, since nginx's header was just compared with it.
      if (!expected->get_header_value("Content-Encoding").empty()) ++compressed;
    }
  }
  EXPECT_GT(compressed, 20);  // the precompressed forms were chosen, not just the plain one

  // Every file, byte for byte, from the addresses the answers give.
  auto latest = nginx.Get("/catalogue/api.php?latest");
  ASSERT_TRUE(latest && latest->status == 200);
  std::vector<std::string> addresses;
  Addresses(json::parse(latest->body), addresses);
  ASSERT_FALSE(addresses.empty());
  for (const std::string& address : addresses) {
    // Asserted rather than expected, because the next line cuts off base.size() characters and
    // would give nonsense for an address under another base.
    ASSERT_EQ(address.rfind(base, 0), 0u) << address;
    // What remains is a path relative to the catalogue folder, such as "pictures/sun.png", which
    // serves both as the end of the URL and to find the source file on disk.
    std::string reference = address.substr(base.size());
    auto file = nginx.Get("/catalogue/files/" + reference);
    ASSERT_TRUE(file) << address;
    EXPECT_EQ(file->status, 200) << address;
    EXPECT_EQ(file->body, ReadAll(server.CatalogueFolder() + "/" + reference)) << address;
  }
  auto svg = nginx.Get("/catalogue/files/svg/sun.svg");
  ASSERT_TRUE(svg);
  EXPECT_EQ(svg->get_header_value("Content-Type"), "image/svg+xml");

  // Nothing outside the tree's two places, and no query that could name a path.
  for (const char* path : {"/catalogue/api.php?../../etc/passwd", "/catalogue/api.php?a/b", "/catalogue/api/latest.json",
                           "/etc/passwd", "/catalogue/files/../api/latest.json"}) {
    auto result = nginx.Get(path);
    ASSERT_TRUE(result) << path;
    // Any client or server error will do; what matters is that no content is handed out.
    EXPECT_GE(result->status, 400) << path;
  }
}

}  // namespace
}  // namespace servertest
