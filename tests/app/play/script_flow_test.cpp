// Whole flows through the script language, as the headless runner plays them.
#include <cmath>
#include <cstdlib>

#include "engine/core/screen.h"
#include "tests/support/play_fixture.h"

namespace {

class ScriptFlowTest : public PlayTest {
 protected:
  // "X Y" in script coordinates (top-left origin) of a point of a 512 x 512 artwork at
  // the full view, before it is open: the camera's size is then 5.12 on this screen.
  static std::string At(float x, float y) {
    float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    float pixelsPerUnit = h / (2.0f * 5.12f);
    float sx = w / 2 + (x - 256.0f) / 100.0f * pixelsPerUnit;
    float sy = h / 2 + (y - 256.0f) / 100.0f * pixelsPerUnit;
    return std::to_string(std::lround(sx)) + " " + std::to_string(std::lround(sy));
  }
};

// A script ends at its first command once an earlier script has ended the run, so each
// test plays one script.
TEST_F(ScriptFlowTest, NumberedArtworkPlayedByScript) {
  std::vector<TestRect> rects = {{40, 40, 100, 100, "#CC3333", true}, {200, 40, 100, 100, "#3366CC", true},
                                 {360, 40, 100, 100, "#3366CC", true}};
  std::string path = Write("flow.svg", RectsSvg(rects));
  StoreExactColours("flow.svg", rects);
  // Shape 1 of colour 1, then shape 0 finishes colour 0 (on to colour 1), then the hint
  // goes to the label of the one shape of colour 1 left.
  ASSERT_TRUE(RunScript("open " + path + "\nselect 2\ntap " + At(250, 90) + "\nselect 1\ntap " + At(90, 90) +
                        "\nhint\nback\n"));
  EXPECT_TRUE(Manager().scObjects[1].done);
  EXPECT_TRUE(Manager().scObjects[0].done);
  EXPECT_FALSE(Manager().scObjects[2].done);
  EXPECT_EQ(Manager().currentColor, 1);
  EXPECT_NEAR(Camera().Object()->Position().x, -2.56f + 4.10f, 1e-3f);
  EXPECT_NEAR(Camera().Size(), 50.0f / 25.0f, 1e-4f);
  EXPECT_EQ(SavedRecord().coloredShapes, std::vector<int>({1, 0}));
  EXPECT_FALSE(SavedRecord().isCompleted);
  EXPECT_EQ(Screen().backPresses, 1);
}

TEST_F(ScriptFlowTest, BadArgumentsFailTheScript) {
  std::vector<TestRect> rects = {{40, 40, 100, 100, "#CC3333"}};
  ASSERT_EQ(OpenRects("bad.svg", rects), SVGManager::LoadPhase::Ready);
  engine::LogCapture log;
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {{"select 2\n", "no colour number 2"}, {"select x\n", "not an integer"}, {"paint nothex\n", "not a colour"},
               {"hint 3\n", "hint"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(RunScript(c.script)) << c.script;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.script;
  }
}

TEST_F(ScriptFlowTest, FreestyleArtworkPaintedByScript) {
  std::vector<TestRect> rects = {{40, 40, 100, 100, "#CCCCCC"}, {200, 40, 100, 100, "#CCCCCC"}};
  std::string path = Write("freeflow.svg", RectsSvg(rects));
  ASSERT_TRUE(RunScript("open " + path + " freestyle\npaint FF0000\ntap " + At(90, 90) + "\npaint 00FF00\ntap " +
                        At(250, 90) + "\ntap " + At(90, 90) + "\nundo\nundo\nredo\nback\n"));
  PlayerArtworkData saved = SavedRecord(true);
  EXPECT_EQ(saved.coloredShapes, std::vector<int>({0, 1}));
  EXPECT_EQ(saved.freestyleColor, std::vector<std::string>({"FF0000", "00FF00"}));
}

TEST(HeadlessRunner, PlaysAnArtworkFromAScriptFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("numbrush_play_run_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "run.svg") << RectsSvg({{0, 0, 512, 512, "#CC3333"}});
  // The whole picture is one shape: a tap in the middle of the screen finishes it.
  std::ofstream(dir / "play.txt") << "open " << (dir / "run.svg").string()
                                  << "\nselect 1\ntap 540 960\nwait 0.5\nback\n";
  std::string bin = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush";
  std::string cmd = bin + " --headless --script " + (dir / "play.txt").string() + " --data-dir " +
                    (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream log(dir / "out.txt");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_TRUE(fs::exists(dir / "data" / "run.svg.tpx")) << text.str();
  fs::remove_all(dir);
}

}  // namespace
