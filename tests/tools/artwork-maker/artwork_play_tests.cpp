// Plays made artworks in the game as a player would at the full view: for every label,
// select its number and tap its label point through the headless script commands
// (open, select, tap), with no hint and no zoom; every numbered region must fill.
// NUMBRUSH_PLAY_CATALOGUE=DIR plays every artwork of a catalogue folder the same way.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/automation/script_commands.h"
#include "tests/support/play_fixture.h"
#include "tools/artwork-generator/artwork_generator.h"
#include "app/artwork-maker/artwork_writer.h"

namespace {

namespace fs = std::filesystem;

struct PlayOutcome {
  int numbered = 0;  // regions with a colour number
  int labels = 0;
  int filled = 0;    // numbered regions filled by the taps
  bool completed = false;
};

class ArtworkPlayTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    engine::ScriptCommands::Register("play-labels", "play-labels",
                                     [](engine::ScriptCall call) { return PlayLabelsAtFullView(std::move(call), &labels); });
    engine::ScriptCommands::Register("note-outcome", "note-outcome", NoteOutcome);
  }

  // Plays each file in one script (a run ends with its first script): open, then
  // "play-labels" selects each number and taps each of its label points where the full
  // view shows them, through the game's own select and tap commands; "note-outcome"
  // keeps what was filled.
  std::vector<PlayOutcome> Play(const std::vector<std::string>& paths) {
    outcomes.clear();
    std::string script;
    for (const std::string& path : paths) script += "open " + path + "\nplay-labels\nwait 0.5\nnote-outcome\n";
    if (!RunScript(script, 2000000)) ADD_FAILURE() << "the play script failed";
    return outcomes;
  }

  static engine::Task NoteOutcome(engine::ScriptCall) {
    PlayOutcome outcome;
    outcome.labels = labels;
    if (SVGManager* manager = SVGManager::InstanceOrNull()) {
      for (const ShapeColorObject& r : manager->scObjects) {
        if (r.colorID < 0) continue;
        ++outcome.numbered;
        if (r.done) ++outcome.filled;
      }
      outcome.completed = manager->playerArtdata.isCompleted;
    }
    outcomes.push_back(outcome);
    co_return;
  }

  static inline std::vector<PlayOutcome> outcomes;
  static inline int labels = 0;

};

TEST_F(ArtworkPlayTest, EveryRegionOfAGeneratedPictureFillsByATapOnItsLabelPoint) {
  // A rose window (rings of narrow glass) and a quilt of small tiles.
  struct Case {
    artgen::Style style;
    uint64_t key;
    int variant;
  } cases[] = {{artgen::Style::StainedGlass, 4, 0}, {artgen::Style::Tiles, 2, 0}};
  std::vector<std::string> names, paths;
  for (const Case& c : cases) {
    artgen::GeneratedArtwork art = artgen::ArtworkGenerator::Generate(c.style, c.key, c.variant);
    names.push_back(std::string(artgen::ArtworkGenerator::StyleName(c.style)) + "-" + std::to_string(c.key) + ".svg");
    paths.push_back(Write(names.back(), artwork::ArtworkWriter::Write(art.document)));
  }
  std::vector<PlayOutcome> played = Play(paths);
  ASSERT_EQ(played.size(), paths.size());
  for (size_t i = 0; i < played.size(); ++i) {
    const PlayOutcome& outcome = played[i];
    const std::string& name = names[i];
    EXPECT_GT(outcome.numbered, 40) << name;
    EXPECT_EQ(outcome.labels, outcome.numbered) << name;
    EXPECT_EQ(outcome.filled, outcome.numbered) << name;
    EXPECT_TRUE(outcome.completed) << name;
  }
}

// Plays a whole catalogue folder when asked (it takes minutes): prints one line per
// artwork and the total, for the catalogue's figures.
TEST_F(ArtworkPlayTest, EveryArtworkOfACatalogueIsCompletedByTappingItsLabels) {
  const char* folder = std::getenv("NUMBRUSH_PLAY_CATALOGUE");
  if (!folder || !*folder) GTEST_SKIP() << "set NUMBRUSH_PLAY_CATALOGUE to a catalogue folder to play it";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(folder) / "svg"))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int completed = 0, regions = 0;
  std::vector<std::string> paths;
  for (const fs::path& file : files) paths.push_back(file.string());
  std::vector<PlayOutcome> played = Play(paths);
  ASSERT_EQ(played.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path& file = files[i];
    const PlayOutcome& outcome = played[i];
    std::printf("%-36s %5d regions %5d labels %5d filled %s\n", file.filename().c_str(), outcome.numbered,
                outcome.labels, outcome.filled, outcome.completed ? "completed" : "NOT COMPLETED");
    std::fflush(stdout);
    EXPECT_TRUE(outcome.completed) << file.filename();
    completed += outcome.completed ? 1 : 0;
    regions += outcome.numbered;
  }
  std::printf("%d of %zu artworks completed by tapping each label point at the full view, %d regions\n", completed,
              files.size(), regions);
}

}  // namespace
