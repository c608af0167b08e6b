/*
 * Checks how an artwork's address becomes a file name, and how the names and paths of its drawing,
 * preview, progress and freestyle files are built from it. The same file name is the key for
 * finding, adding and removing records in a list, so two records from different hosts can stand
 * for one artwork. Names that could lead out of the data folder must be stopped before a path is
 * built or a file is touched. The last tests cover the record itself: reading it from JSON,
 * writing it back, and turning its date text into a time. The tests on files and lists run over
 * the data folder that the fixture sets up, while the JSON and date tests need none.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/log.h"
#include "tests/app/persistence/data_folder.h"

namespace {

using H = HdWallpaperExtension;

// The default SVG address ends in "art.svg", unlike the thumbnails used here, so a file name taken
// from the wrong address shows up at once.
HDWallpaperPtr Art(const std::string& thumb, const std::string& svg = "https://cdn/x/art.svg") {
  auto w = std::make_shared<HDWallpaper>();
  w->wallpaper_image_thumb = thumb;
  w->wallpaper_image = svg;
  return w;
}

class Names : public DataFolderTest {};

// The flag doesn't mean the same in each function. For ArtName and LocalPath, true adds ".png" for
// the preview; for PlayerName it picks the freestyle progress file; for FreestyleName it adds
// ".png" to a name that is freestyle either way. The suffixes follow the full file name, so
// "42.svg" becomes "42.svg.png" and not "42.png".
TEST_F(Names, EveryFileOfAnArtwork) {
  HDWallpaper w = *Art("https://host/t/42.svg");
  const std::string data = H::DataPath();
  EXPECT_EQ(w.filename(), "42.svg");
  EXPECT_EQ(H::ArtName(w, false), "42.svg");
  EXPECT_EQ(H::ArtName(w, true), "42.svg.png");
  EXPECT_EQ(H::LocalPath(w, false), data + "/42.svg");
  EXPECT_EQ(H::LocalPath(w, true), data + "/42.svg.png");
  EXPECT_EQ(H::LocalPath("42.svg", true), data + "/42.svg.png");
  EXPECT_EQ(H::PlayerName(w, false), "42.svg.tpx");
  EXPECT_EQ(H::PlayerName(w, true), "42.svg_freestyle.tpx");
  EXPECT_EQ(H::PlayerName("42.svg", true), "42.svg_freestyle.tpx");
  EXPECT_EQ(H::FreestyleName(w, true), "42.svg_freestyle.png");
  EXPECT_EQ(H::FreestyleName(w, false), "42.svg_freestyle");
  EXPECT_EQ(H::FreestyleLocalPath(w, true), data + "/42.svg_freestyle.png");
  EXPECT_EQ(H::FreestyleLocalPath("42.svg", false), data + "/42.svg_freestyle");
}

TEST_F(Names, FileNameComesFromTheThumbnailOrElseTheSvgAddress) {
  EXPECT_EQ(Art("https://host/t/42.svg")->filename(), "42.svg");
  EXPECT_EQ(Art("", "https://host/svg/7.svg")->filename(), "7.svg");
  EXPECT_EQ(Art("noslash.png")->filename(), "noslash.png");
  // The SVG address is used only when the thumbnail is empty. A thumbnail ending in a slash isn't
  // empty, so the result is an empty name and not "art.svg".
  EXPECT_EQ(Art("https://host/dir/")->filename(), "");
}

TEST_F(Names, ListOperationsKeyedByFileName) {
  // The null entry checks that a search steps over it. Entries 1 and 3 come from different hosts
  // but share the name "1.svg", and a search returns the earlier one.
  HDWallpaperList list{nullptr, Art("https://a/1.svg"), Art("https://b/2.svg"), Art("https://c/1.svg")};
  EXPECT_EQ(H::FindItem(list, "1.svg"), list[1]);
  EXPECT_EQ(H::FindItem(list, "3.svg"), nullptr);

  // An empty name finds nothing, even next to a record whose filename is empty.
  list.push_back(Art("https://d/"));
  EXPECT_EQ(H::FindItem(list, ""), nullptr);

  // Another object with a listed filename is not added.
  EXPECT_FALSE(H::AddItem(list, Art("https://other/2.svg")));
  EXPECT_FALSE(H::AddItem(list, nullptr));
  // Four entries at the start plus the one with the empty name make five; the two refused
  // additions left the list alone.
  EXPECT_EQ(list.size(), 5u);
  EXPECT_TRUE(H::AddItem(list, Art("https://e/5.svg")));
  EXPECT_EQ(list.back()->filename(), "5.svg");

  // Removal takes the first record with that name only.
  HDWallpaperPtr second = list[3];
  // The later "1.svg" was kept in a variable first, because removing an entry shifts the indexes
  // behind it.
  EXPECT_TRUE(H::RemoveItem(list, "1.svg"));
  EXPECT_EQ(H::FindItem(list, "1.svg"), second);
  // The record passed in isn't the one in the list; its file name alone selects what is removed.
  EXPECT_TRUE(H::RemoveItem(list, Art("https://x/1.svg")));
  EXPECT_FALSE(H::RemoveItem(list, "1.svg"));
  EXPECT_FALSE(H::RemoveItem(list, HDWallpaperPtr()));
  // Six entries after the successful addition, less the two removed. The null entry and the record
  // with the empty name are still there.
  EXPECT_EQ(list.size(), 4u);
}

// Names from the network that would leave the data folder are refused everywhere.
TEST_F(Names, UnsafeNamesTouchNoFile) {
  // The folder exists so that "sub/x" is a path that could be written. Without it, a failed save
  // might come from the missing folder and not from the refusal.
  std::filesystem::create_directories(folder.File("data/sub"));
  // Files one level up that a hostile name might reach.
  ASSERT_EQ(engine::AtomicFile::Write(folder.File("outside.tpx"), "keep"), engine::FileError::None);
  // The name with the zero byte needs its length of 3 spelled out; otherwise the string would end
  // at that byte and test plain "a".
  const std::string names[] = {"", ".", "..", "../outside.tpx", "sub/x", "a\\b", std::string("a\nb"),
                               std::string("a\0b", 3), "tab\there", "del\x7F"};
  for (const std::string& name : names) {
    // A new capture for each name keeps the error count below to that name alone.
    engine::LogCapture log;
    EXPECT_FALSE(H::IsSafeFileName(name)) << name;
    EXPECT_EQ(H::LocalPath(name, false), "") << name;
    EXPECT_EQ(H::FreestyleLocalPath(name, true), "") << name;
    EXPECT_FALSE(SVG::Utils::FileExist(name)) << name;
    EXPECT_FALSE(SVG::Utils::GetSvgData(name)) << name;
    EXPECT_FALSE(SVG::Utils::DeleteSave(name)) << name;
    EXPECT_NE(SVG::Utils::SerializeAndSave(PlayerArtworkData(), name), engine::FileError::None) << name;
    EXPECT_EQ(SVG::Utils::DeserializeAndLoad(name).error, SVG::LoadError::UnsafeName) << name;
    // Seven refusals, one line: the name is news only the first time.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << name;
    // One of the names holds a line break, which must not reach the log as it is, or one message
    // would read as two.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
  }
  EXPECT_EQ(engine::AtomicFile::Read(folder.File("outside.tpx")).content, "keep");
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("data/sub")));
  EXPECT_TRUE(H::IsSafeFileName("42.svg"));
  // Only the whole name ".." is refused, not a name that merely begins with two dots.
  EXPECT_TRUE(H::IsSafeFileName("..hidden"));
}

TEST_F(Names, SvgTextFiles) {
  EXPECT_FALSE(SVG::Utils::GetSvgData("1.svg"));
  EXPECT_FALSE(SVG::Utils::FileExist("1.svg"));
  EXPECT_EQ(SVG::Utils::SaveFile(H::LocalPath("1.svg", false), "<svg viewBox=\"0 0 5 5\"/>"), engine::FileError::None);
  EXPECT_TRUE(SVG::Utils::FileExist("1.svg"));
  EXPECT_EQ(SVG::Utils::GetSvgData("1.svg"), "<svg viewBox=\"0 0 5 5\"/>");
  engine::LogCapture log;
  // The empty path and the path in a folder that doesn't exist fail with one logged error each.
  // The save doesn't create the missing folder.
  EXPECT_NE(SVG::Utils::SaveFile("", "x"), engine::FileError::None);
  EXPECT_NE(SVG::Utils::SaveFile(DataFile("missing/1.svg"), "x"), engine::FileError::None);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST(HDWallpaperJson, MapsMembersByName) {
  nlohmann::json object = nlohmann::json::parse(R"({
    "id":"9","cat_id":"3","wallpaper_image":"https://h/s/9.svg","non_color_wallpaper_image":"https://h/p/9.png",
    "wallpaper_image_thumb":"https://h/t/9.svg","image_description":"Fox","total_views":"12","cid":"3",
    "category_name":"Animals","category_image":"c.png","category_image_thumb":"ct.png",
    "image_date":"2024-03-05 14:30:00","image_order":4,"unknown_member":{"x":1}})");
  HDWallpaper w = HDWallpaper::FromJson(object);
  EXPECT_EQ(w.id, "9");
  EXPECT_EQ(w.image_description, "Fox");
  EXPECT_EQ(w.category_image_thumb, "ct.png");
  EXPECT_EQ(w.image_order, 4);
  // Writing and reading back must give an equal record, so a member left out of either direction
  // would show here if it has a value above.
  EXPECT_EQ(HDWallpaper::FromJson(w.ToJson()), w);
  EXPECT_TRUE(w.ToJson()["image_order"].is_number_integer());

  // Missing members stay empty; a wrongly typed one keeps its default with a warning.
  engine::LogCapture log;
  // Values aren't converted: the text "5" doesn't become the number 5, nor the number 7 a text.
  // These two give the two warnings, while the absent members give none.
  HDWallpaper partial = HDWallpaper::FromJson(nlohmann::json::parse(R"({"id":"1","image_order":"5","cid":7})"));
  EXPECT_EQ(partial.id, "1");
  EXPECT_EQ(partial.image_order, 0);
  EXPECT_EQ(partial.cid, "");
  EXPECT_EQ(partial.wallpaper_image, "");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST(HDWallpaperDate, ReadsLocalDatesOrGivesNow) {
  HDWallpaper w;
  w.image_date = "2024-03-05 14:30:00";
  // The date is read as local time and taken apart as local time, so the result doesn't depend on
  // the time zone of the machine. In std::tm years count from 1900 and months from 0, hence 124
  // and 2 for March 2024.
  std::time_t when = std::chrono::system_clock::to_time_t(w.GetDate());
  std::tm local{};
  localtime_r(&when, &local);
  EXPECT_EQ(local.tm_year, 124);
  EXPECT_EQ(local.tm_mon, 2);
  EXPECT_EQ(local.tm_mday, 5);
  EXPECT_EQ(local.tm_hour, 14);
  EXPECT_EQ(local.tm_min, 30);
  w.image_date = "2024-03-05";
  // A date without a time is accepted. Being more than a day old tells it apart from the current
  // time, which unreadable text gives.
  EXPECT_LT(w.GetDate(), std::chrono::system_clock::now() - std::chrono::hours(24));
  for (const char* bad : {"", "yesterday", "2024-13-01", "2024-03-05 25:00:00", "2024-03-05 nonsense"}) {
    w.image_date = bad;
    // The clock is read before the call, so a fallback to the current time can't lie before it,
    // while a 2024 date wrongly accepted would.
    auto before = std::chrono::system_clock::now();
    auto date = w.GetDate();
    EXPECT_GE(date, before) << bad;
  }
}

}  // namespace
