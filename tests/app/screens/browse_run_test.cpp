// A whole browse in process: drawer, category, cell, the artwork opened, and the gallery
// shown again with the same category.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/common/ScreenNames.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/text.h"
#include "tests/app/screens/browse_fixture.h"
#include "tests/support/net_fixture.h"

namespace browse_test {
namespace {

class BrowseRunTest : public BrowseTest {};

TEST_F(BrowseRunTest, DrawerCategoryCellAndBackToTheSameCategory) {
  gallery->categoriesBasic = {MakeCategory("c1", "Flowers"), MakeCategory("c2", "Animals")};
  gallery->categoryBasicArts.Set("c1", Arts(3, "flower"));
  gallery->categoryBasicArts.Set("c2", Arts(4, "animal"));
  GalleryScreen* screen = ShowGallery();
  ASSERT_TRUE(Press("MenuBtn"));
  RunFor(0.3);
  ASSERT_TRUE(Press("Category_c2"));
  Step(3);
  EXPECT_EQ(gallery->currentCategory, "c2");
  EXPECT_FALSE(screens->IsVisible("DrawerScreen"));
  ASSERT_TRUE(Press("Art_animal1.png"));
  EXPECT_EQ(gallery->CurrentSVG(), nullptr) << "the preview has not arrived";
  DeliverPreviews();
  ASSERT_TRUE(Press("Art_animal1.png"));
  ASSERT_NE(gallery->CurrentSVG(), nullptr);
  EXPECT_EQ(gallery->CurrentSVG()->filename(), "animal1.png");
  // Leaving for the coloring part and coming back shows the gallery again.
  screen->Object()->SetActive(false);
  Step();
  screen->Object()->SetActive(true);
  screen->Show();
  Step(2);
  EXPECT_TRUE(screen->ScreenGallery->ActiveSelf());
  EXPECT_EQ(screen->mListItemTotalCount, 4);
  EXPECT_EQ(screen->categoryTitle->GetText(), "Animals");
}

}  // namespace
}  // namespace browse_test

// The same browse with the game binary against the catalogue server, driven by a script
// through the screen dump and the scroll command.
namespace nettest {
namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* Element(const nlohmann::json& dump, const std::string& name) {
  for (const nlohmann::json& e : dump["elements"])
    if (e["name"] == name) return &e;
  return nullptr;
}

int QueriesFor(const std::string& catId) {
  int count = 0;
  for (const std::string& target : TestServer::Get().Targets())
    if (target.find("cat_id=" + catId) != std::string::npos) ++count;
  return count;
}

TEST(BrowseRun, DrawerCategoryCellColoringAndBackToTheSameCategory) {
  TestServer::Get();
  // Named after the process, so parallel runs of the suites never share it.
  fs::path dir = fs::temp_directory_path() / ("numbrush_browse_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto file = [&](const char* name) { return (dir / name).string(); };
  // The first run shows the gallery and opens the drawer.
  std::string script = "wait-for screen GalleryScreen 60\nwait-for idle 30\n"
                       "press MenuBtn\nwait 0.5\ndump-screen " + file("drawer.json") + "\n" +
                       "press Category_12\nwait 0.5\nwait-for idle 30\ndump-screen " + file("category.json") + "\n";
  GameRun first = RunGame(dir.string(), script);
  ASSERT_EQ(first.exitCode, 0) << first.log;
  nlohmann::json drawer = ReadJson(dir / "drawer.json");
  ASSERT_TRUE(drawer.is_object());
  EXPECT_EQ(drawer["screen"], "DrawerScreen");
  ASSERT_NE(Element(drawer, "Category_1"), nullptr);
  EXPECT_EQ((*Element(drawer, "Category_1"))["text"], "Nature");
  EXPECT_EQ((*Element(drawer, "Category_12"))["text"], "Sky");
  nlohmann::json category = ReadJson(dir / "category.json");
  EXPECT_EQ(category["screen"], "GalleryScreen");
  const nlohmann::json* cell = Element(category, "Art_sea.png");
  ASSERT_NE(cell, nullptr) << category.dump(1);
  EXPECT_EQ((*cell)["filename"], "sea.png");
  EXPECT_FALSE((*cell)["loading"].get<bool>());

  // The whole browse: the category, pulled down twice (each pull asks once, however long
  // it is held past the edge), the cell opens the coloring part, back shows the same category.
  int before = QueriesFor("12");
  script = "wait-for screen GalleryScreen 60\nwait-for idle 30\npress MenuBtn\nwait 0.5\npress Category_12\n"
           "wait 0.5\nwait-for idle 30\nscroll CategoryList -400\nwait-for idle 30\nscroll CategoryList -400\n"
           "wait 0.5\nwait-for idle 30\npress Art_sea.png\nwait-for scene Coloring 30\nwait-for idle 30\nback\n"
           "wait-for scene Main 30\nwait 1\ndump-screen " + file("back.json") + "\ndump-state " + file("state.json") + "\n";
  GameRun second = RunGame(dir.string(), script);
  ASSERT_EQ(second.exitCode, 0) << second.log;
  // The start-up asks once for every category, the press once, each pull once more.
  EXPECT_EQ(QueriesFor("12") - before, 4);
  nlohmann::json back = ReadJson(dir / "back.json");
  EXPECT_EQ(back["screen"], "GalleryScreen");
  ASSERT_NE(Element(back, "CategoryTitle"), nullptr);
  EXPECT_EQ((*Element(back, "CategoryTitle"))["text"], "Sky");
  EXPECT_NE(Element(back, "Art_sea.png"), nullptr);
  EXPECT_EQ(ReadJson(dir / "state.json")["currentCategory"], "12");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nettest
