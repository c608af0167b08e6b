// The game binary played with the keyboard alone: the start screen, the gallery, an
// artwork opened from its cell, numbers picked and every shape filled with key commands
// (hints and the centre mark), to the won state; against a catalogue server serving a
// small catalogue made here (three colours, six shapes, each with its number marker).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/game_binary.h"

namespace keyboard_test {
namespace {

namespace fs = std::filesystem;

using game_binary::ReadAll;

// Six squares in three colours, each followed by its marker (a magenta square at its centre).
std::string Artwork() {
  const char* colours[] = {"#CC3333", "#3366CC", "#33AA66", "#3366CC", "#CC3333", "#33AA66"};
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 200"><g id="colors">)";
  for (int i = 0; i < 6; ++i) {
    int x = (i % 3) * 100, y = (i / 3) * 100;
    svg += "<g><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"100\" height=\"100\" fill=\"" + colours[i] + "\"/><rect x=\"" + std::to_string(x + 44) +
           "\" y=\"" + std::to_string(y + 45) + "\" width=\"12\" height=\"10\" fill=\"#FF00FF\"/></g>";
  }
  return svg + "</g></svg>";
}

class KeyboardRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("numbrush_keyboard_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::path catalogue = dir / "catalogue";
    for (const char* sub : {"svg", "pictures", "thumbs", "icons"}) fs::create_directories(catalogue / sub);
    std::ofstream(catalogue / "svg/squares.svg") << Artwork();
    fs::path fixtures = fs::path(NUMBRUSH_SOURCE_DIR) / "tests/support/fixtures/catalogue";
    fs::copy_file(fixtures / "pictures/sun.png", catalogue / "pictures/squares.png");
    fs::copy_file(fixtures / "thumbs/sun.png", catalogue / "thumbs/squares.png");
    fs::copy_file(fixtures / "icons/nature.png", catalogue / "icons/shapes.png");
    std::ofstream(catalogue / "catalogue.json") << R"({"format": 1, "basic": {"categories": [{"cid": "1",
      "category_name": "Shapes", "category_image": "icons/shapes.png", "artworks": [{"id": "101",
      "wallpaper_image": "svg/squares.svg", "non_color_wallpaper_image": "pictures/squares.png",
      "wallpaper_image_thumb": "thumbs/squares.png", "image_description": ""}]}], "latest": ["101"]},
      "story": {"categories": []}, "freestyle": {"categories": []}})";
    std::string error;
    ASSERT_TRUE(game_binary::StartServer(server, dir, catalogue.string(), error)) << error;
  }
  void TearDown() override {
    server.Stop();
    std::error_code error;
    fs::remove_all(dir, error);
  }
  // Runs the game on the script; gives its exit code, the log in out.
  int Run(const std::string& script, std::string& out) {
    std::ofstream(dir / "script.txt") << script;
    std::string command = game_binary::HeadlessCommand(server, dir) + " > " + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    out = ReadAll(dir / "out.txt");
    return WEXITSTATUS(status);
  }
  std::string File(const char* name) { return (dir / name).string(); }
  nlohmann::json Json(const char* name) { return nlohmann::json::parse(ReadAll(dir / name), nullptr, false); }

  fs::path dir;
  catalogue::CatalogueServer server;
};

const nlohmann::json* Element(const nlohmann::json& dump, const std::string& name) {
  for (const nlohmann::json& e : dump["elements"])
    if (e["name"] == name) return &e;
  return nullptr;
}

TEST_F(KeyboardRunTest, APictureFinishedWithKeysOnly) {
  std::string script =
      "wait-for screen StartScreen 20\n"
      "key Tab\nkey Enter\n"
      "wait-for scene Main 30\nwait-for idle 30\n"
      // The header's first button, then down to the tabs, then down to the first cell.
      "key Tab\nkey Down\nkey Down\n"
      "dump-screen " + File("gallery.json") + "\n"
      "key Enter\n"
      "wait-for scene Coloring 30\nwait-for idle 30\nwait 1\n"
      "key 1\n"
      "dump-tables " + File("picked.json") + "\n";
  // Each number: its shape by hint and fill; the next number comes by itself, and Page
  // Down is pressed once too (so the last unfinished number is found backwards). The
  // artwork's colours vary a little per shape, so each square has a number of its own.
  for (int shape = 0; shape < 8; ++shape) {
    script += "key H\nkey Enter\nwait 0.3\n";
    if (shape == 0) script += "dump-tables " + File("first.json") + "\nkey PageDown\n";
  }
  script += "wait 2\ndump-tables " + File("done.json") + "\ndump-screen " + File("won.json") + "\n";
  std::string out;
  ASSERT_EQ(Run(script, out), 0) << out;

  nlohmann::json gallery = Json("gallery.json");
  ASSERT_TRUE(gallery.is_object()) << out;
  const nlohmann::json* cell = Element(gallery, "Art_squares.png");
  ASSERT_NE(cell, nullptr) << gallery.dump(1);
  EXPECT_TRUE((*cell)["focused"].get<bool>()) << gallery["focus"].dump();
  EXPECT_TRUE(gallery["focus"]["ring"].get<bool>());

  nlohmann::json picked = Json("picked.json");
  EXPECT_GE(picked["colorsList"].size(), 3u);
  EXPECT_EQ(picked["currentColor"], 0);
  nlohmann::json first = Json("first.json");
  int firstDone = 0, otherDone = 0;
  for (const auto& r : first["scObjects"]) (r["colorID"] == 0 ? firstDone : otherDone) += r["done"].get<bool>();
  EXPECT_GE(firstDone, 1) << "H and Enter filled a shape of number 1";
  EXPECT_EQ(otherDone, 0) << "Enter fills only the selected number";

  nlohmann::json done = Json("done.json");
  for (const auto& r : done["scObjects"]) EXPECT_TRUE(r["done"].get<bool>()) << r.dump();
  EXPECT_TRUE(done["playerArtdata"]["isCompleted"].get<bool>());
  nlohmann::json won = Json("won.json");
  EXPECT_NE(Element(won, "ShareBtn"), nullptr) << "the won state offers sharing";
  EXPECT_NE(out.find("[Keys] Enter"), std::string::npos);
}

// The last segment of each path in a dump's focus order.
std::vector<std::string> OrderNames(const nlohmann::json& dump) {
  std::vector<std::string> names;
  for (const nlohmann::json& path : dump["focus"]["order"]) {
    std::string p = path.get<std::string>();
    names.push_back(p.substr(p.rfind('/') + 1));
  }
  return names;
}

std::string FocusedName(const nlohmann::json& dump) {
  if (!dump["focus"]["focused"].is_string()) return "";
  std::string p = dump["focus"]["focused"].get<std::string>();
  return p.substr(p.rfind('/') + 1);
}

TEST_F(KeyboardRunTest, FocusOrderPerScreen) {
  std::string script =
      "wait-for screen StartScreen 20\n"
      "dump-screen " + File("start.json") + "\n"
      "key Tab\nkey Enter\nwait-for scene Main 30\nwait-for idle 30\n"
      "dump-screen " + File("gallery.json") + "\n"
      "key Tab\nkey Enter\nwait 0.6\n"
      "dump-screen " + File("drawer.json") + "\n"
      // Back on the gallery the focus is where it was (the menu button): one Tab on.
      "key Escape\nwait 0.6\n"
      "dump-screen " + File("back.json") + "\n"
      "key Tab\nkey Enter\nwait 0.6\n"
      "dump-screen " + File("settings.json") + "\n"
      "key Escape\nwait 0.6\n"
      "key Tab\nkey Down\nkey Down\nkey Enter\nwait-for scene Coloring 30\nwait-for idle 30\nwait 2\n"
      "dump-screen " + File("coloring.json") + "\n"
      // Backwards from the picture to the last swatch in view, then past the strip's edge.
      "key Tab shift\ndump-screen " + File("last.json") + "\nkey Right\nwait 0.2\n"
      "dump-screen " + File("palette.json") + "\n"
      "key Tab shift\ndump-screen " + File("shifttab.json") + "\n";
  std::string out;
  ASSERT_EQ(Run(script, out), 0) << out;
  struct Case {
    const char* file;
    const char* screen;
    std::vector<std::string> order;  // its first stops, in Tab order
    const char* focused;
  };
  const std::vector<std::string> gallery = {"MenuBtn",      "SettingsBtn", "TabLatest",  "TabDaily",    "TabFreestyle",
                                            "TabStories", "TabMyWorks",  "SearchField", "Art_squares.png"};
  const std::vector<std::string> palette = {"BackBtn", "HintBtn"};
  const Case cases[] = {
      {"gallery.json", "GalleryScreen", gallery, ""},
      {"drawer.json", "DrawerScreen", {"CloseBtn", "Category_1"}, ""},  // the gallery under it is covered
      {"back.json", "GalleryScreen", gallery, "MenuBtn"},                // the focus comes back
      {"settings.json", "SettingsScreens", {"BackBt", "NotificationBt", "AutoNextBt", "StatisticsBt"}, ""},
      {"coloring.json", nullptr, palette, ""},
  };
  // Start shows once the loading is done, when the flow may already be moving on to the
  // main part: whenever the start screen has stops, Start is the first.
  std::vector<std::string> start = OrderNames(Json("start.json"));
  if (!start.empty()) {
    EXPECT_EQ(start.front(), "btnStart");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    nlohmann::json dump = Json(c.file);
    ASSERT_TRUE(dump.is_object());
    if (c.screen) {
      EXPECT_EQ(dump["screen"], c.screen);
    }
    std::vector<std::string> names = OrderNames(dump);
    ASSERT_GE(names.size(), c.order.size()) << dump["focus"].dump();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(c.order.size())), c.order);
    EXPECT_EQ(FocusedName(dump), c.focused) << dump["focus"].dump();
  }
  // Shift+Tab from the picture: the last swatch in view; Right goes on to the next
  // number when there is one in view or the strip can scroll to it; Shift+Tab goes back
  // one stop in order.
  nlohmann::json last = Json("last.json");
  std::vector<std::string> inView = OrderNames(last);
  ASSERT_FALSE(inView.empty());
  std::string lastName = inView.back();
  ASSERT_EQ(lastName.rfind("btn_color_", 0), 0u) << last["focus"].dump();
  EXPECT_EQ(FocusedName(last), lastName);
  int k = std::stoi(lastName.substr(10));
  nlohmann::json right = Json("palette.json");
  std::string afterRight = FocusedName(right);
  EXPECT_TRUE(afterRight == lastName || afterRight == "btn_color_" + std::to_string(k + 1)) << right["focus"].dump();
  std::vector<std::string> order = OrderNames(right);
  auto at = std::find(order.begin(), order.end(), afterRight);
  ASSERT_TRUE(at != order.end() && at != order.begin());
  EXPECT_EQ(FocusedName(Json("shifttab.json")), *(at - 1));
}

}  // namespace
}  // namespace keyboard_test
