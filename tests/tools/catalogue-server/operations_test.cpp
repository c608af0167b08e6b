// Running the server as an operator would: a config file under the command line, an
// admin key file that must be private and long, plain HTTP only where no one else
// can reach it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/temp_folder.h"
#include "tests/tools/catalogue-server/server_fixture.h"
#include "tools/catalogue-server/admin_key_file.h"
#include "tools/catalogue-server/server_config.h"

namespace servertest {
namespace {

// Result of one run; exitCode stays -1 when the program could not be run or was ended by a signal.
struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

// Runs the server program with arguments; it must end by itself (a refusal to start).
ProgramRun RunServer(const std::string& arguments) {
  // The shell joins stderr to stdout, so output holds the refusal message whichever stream it was
  // written to.
  std::string command = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-catalogue-server " + arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// First parses a good file together with command line options, then runs a table of bad values,
// each against a fresh ServerConfig so that nothing carries over from the case before.
TEST(ServerConfigTest, TheCommandLineWinsOverTheFileAndBadValuesAreNamed) {
  TempFolder folder;
  // The file mixes the forms the parser has to take: a whole-line comment, a comment after a
  // value, an explicit true, and a bare name that switches an option on.
  std::ofstream(folder.File("server.conf")) << "# the operator's settings\n"
                                               "catalogue = /srv/catalogue\n"
                                               "port = 8443   # the public port\n"
                                               "max-streams = 500\n"
                                               "plain-http = true\n"
                                               "behind-proxy\n";
  catalogue::ServerConfig config;
  std::string error;
  // Port is given twice, 8443 in the file and 9443 here, so the 9443 expected below shows which
  // source wins. Catalogue and max-streams come from the file alone and must survive the merge.
  ASSERT_TRUE(config.Parse({"--config", folder.File("server.conf"), "--port", "9443", "--quiet"}, error)) << error;
  EXPECT_EQ(config.options.catalogueFolder, "/srv/catalogue");
  EXPECT_EQ(config.options.port, 9443);
  EXPECT_EQ(config.options.maxStreams, 500);
  EXPECT_TRUE(config.options.plainHttp);
  EXPECT_TRUE(config.options.behindProxy);
  EXPECT_TRUE(config.quiet);

  struct Case {
    std::vector<std::string> arguments;
    const char* fileText;  // null: no --config
    const char* expected;  // a part of the error
  };
  // 70000 is a well-formed number but lies above 65535, the highest port. For the two cases with
  // file text, the expected error also carries the file name and line, as in server.conf:1.
  std::vector<Case> cases = {
      {{"--port", "http"}, nullptr, "bad value for port"},
      {{"--port", "70000"}, nullptr, "bad value for port"},
      {{"--no-such-thing"}, nullptr, "unknown option no-such-thing"},
      {{"--catalogue"}, nullptr, "catalogue needs a value"},
      {{"--push-path", "push"}, nullptr, "bad value for push-path"},
      {{}, "max-connections = lots\n", "server.conf:1: bad value for max-connections"},
      {{}, "admin-key = 0123\n", "server.conf:1: unknown option admin-key"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (c.fileText) {
      std::ofstream(folder.File("server.conf")) << c.fileText;
      arguments.insert(arguments.begin(), {"--config", folder.File("server.conf")});
    }
    catalogue::ServerConfig bad;
    EXPECT_FALSE(bad.Parse(arguments, error)) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Bites on the admin-key case, whose value is 0123: the error may name the option but not show
    // what was set.
    EXPECT_EQ(error.find("0123"), std::string::npos) << "a value is never repeated: " << error;
  }
}

// Writes a key file per case with its own text and mode, then checks the verdict, the rule named
// in the error and that the key itself stays out of it.
TEST(AdminKeyFileTest, OnlyAPrivateFileWithALongKeyIsAccepted) {
  TempFolder folder;
  const std::string good(64, 'a');
  struct Case {
    const char* name;
    std::string text;
    mode_t mode;
    const char* rule;  // null: accepted
  };
  // 31 characters is one below the limit of 32. The case with a space, CR and LF holds 34 bytes
  // but still 31 once trimmed, so it shows that the length is measured after trimming.
  std::vector<Case> cases = {
      {"private and long", good + "\n", 0600, nullptr},
      {"readable by the group", good + "\n", 0640, "mode 0600"},
      {"readable by everyone", good + "\n", 0644, "mode 0600"},
      {"writable by everyone", good + "\n", 0602, "mode 0600"},
      {"short", std::string(31, 'a') + "\n", 0600, "shorter than 32"},
      {"short once the line end is trimmed", std::string(31, 'a') + " \r\n", 0600, "shorter than 32"},
      {"empty", "", 0600, "no key"},
  };
  for (const Case& c : cases) {
    std::string path = folder.File("admin.key");
    // Starts from a new file, so neither mode nor text is left over from the case before.
    std::remove(path.c_str());
    std::ofstream(path) << c.text;
    // chmod sets the exact mode, whereas the mode a file gets on creation also depends on the
    // umask of the process.
    chmod(path.c_str(), c.mode);
    std::string key, error;
    bool accepted = catalogue::AdminKeyFile::Read(path, key, error);
    EXPECT_EQ(accepted, c.rule == nullptr) << c.name;
    if (c.rule) {
      EXPECT_NE(error.find(c.rule), std::string::npos) << c.name << ": " << error;
      EXPECT_NE(error.find(path), std::string::npos) << c.name << ": names the file";
      // The test keys consist of the letter a, so a run of four would give away even a partly
      // printed key.
      EXPECT_EQ(error.find("aaaa"), std::string::npos) << c.name << ": never the key";
    } else {
      // The file ends in a newline and good does not, so equality also proves that the line end
      // was trimmed.
      EXPECT_EQ(key, good);
    }
  }
}

// Checks the same rule through the real program: the key is long enough at 64 characters, so mode
// 0644 is the only thing wrong with the key file.
TEST(AdminKeyFileTest, TheServerRefusesToStartWithOneLineOnAnOpenKeyFile) {
  ServerFixture fixture;
  TempFolder folder;
  std::string keyFile = folder.File("admin.key");
  std::ofstream(keyFile) << std::string(64, 'b') << "\n";
  chmod(keyFile.c_str(), 0644);
  auto options = fixture.Defaults();
  ProgramRun run = RunServer("--catalogue " + options.catalogueFolder + " --cert " + options.certificateFile + " --key " +
                      options.keyFile + " --port 0 --admin-key-file " + keyFile);
  EXPECT_EQ(run.exitCode, 1);
  // Counts line ends over stdout and stderr together, so a usage text or a second message would
  // fail here.
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_NE(run.output.find(keyFile), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("0600"), std::string::npos) << run.output;
}

// Uses one set of options twice and changes only the host, so the address alone decides between
// refusal and service.
TEST(PlainHttpTest, ServesOnLoopbackAndRefusesOtherAddressesWithoutAProxy) {
  ServerFixture fixture;
  auto options = fixture.Defaults();
  options.plainHttp = true;
  // Without certificate and key, the server that starts below can only be speaking plain HTTP.
  options.certificateFile.clear();
  options.keyFile.clear();
  options.host = "0.0.0.0";
  catalogue::CatalogueServer open;
  std::string error;
  EXPECT_FALSE(open.Start(options, error));
  EXPECT_NE(error.find("proxy"), std::string::npos) << error;

  options.host = "127.0.0.1";
  ASSERT_TRUE(fixture.Start(options));
  // rfind with position 0 matches only at the start of the string, so this is a prefix test.
  EXPECT_EQ(fixture.Get().Origin().rfind("http://127.0.0.1:", 0), 0u);
  auto result = fixture.Client()->Get("/catalogue/api.php?latest");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  std::string thumb = nlohmann::json::parse(result->body)["HD_WALLPAPER"][0]["wallpaper_image_thumb"];
  // The links inside the answer must carry the http origin too, or a client could not follow them
  // on this server.
  EXPECT_EQ(thumb.rfind(fixture.Get().Origin() + "/catalogue/files/", 0), 0u) << thumb;
}

}  // namespace
}  // namespace servertest
