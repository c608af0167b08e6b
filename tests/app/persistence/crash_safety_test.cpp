// Crash safety: a child process starts the game (its start-up path over a data folder),
// opens artworks and fills them shape by shape, reporting every fill once its save has
// returned; it is killed with SIGKILL at a random moment. Afterwards every progress file
// and the preference store must read back, and no fill that was reported saved may be
// missing. Temporary files a killed save left are gone after the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/automation/ColoringCommands.h"
#include "app/GameBoot.h"
#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGManager.h"
#include "app/persistence/PlayerData.h"
#include "app/coloring/SVGShape.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/settings.h"
#include "engine/input/input_system.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kFillsKey = "CrashSafety.fills";

// A grid of rectangles in a few colours, one group per rectangle.
std::string GridSvg(int columns, int rows) {
  static const char* colours[] = {"#CC3333", "#33AA44", "#3355CC", "#DDAA22", "#8844AA"};
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">\n<g>\n";
  float w = 512.0f / float(columns), h = 512.0f / float(rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      svg << "<g><rect x=\"" << float(x) * w << "\" y=\"" << float(y) * h << "\" width=\"" << w - 2 << "\" height=\""
          << h - 2 << "\" fill=\"" << colours[(x + y * 3) % 5] << "\"/></g>\n";
  svg << "</g>\n<g><path d=\"M0 0 L1 1\" stroke=\"#000\" fill=\"none\"/></g>\n</svg>\n";
  return svg.str();
}

void Report(int fd, const std::string& line) {
  std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());  // one write per line: whole lines in the pipe
}

// The child: the game's start-up, then artworks filled one shape at a time for ever.
[[noreturn]] void PlayUntilKilled(const fs::path& dataDir, const std::vector<fs::path>& artworks, int fd, bool startOnly,
                                  unsigned seed) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::Settings::Set("net.reachability", "offline");  // the start-up queries fail at once
  engine::Application::Configure({dataDir.string(), (dataDir / "config").string(), ""});
  engine::Screen::SetSize(1080, 1920);
  {
    engine::EngineHarness harness;
    engine::InputSystem input;
    GameBoot::Start({.headless = true});
    // The start counts once the splash has loaded the player record (counting the session).
    harness.RunUntil([] { return PlayerData::Instance().sessionCount > 0; }, 600);
    Report(fd, "started");
    if (startOnly) ::_exit(0);
    std::mt19937 random(seed);
    int fills = engine::PlayerPrefs::GetInt(kFillsKey, 0);
    for (size_t next = random() % artworks.size();; next = (next + 1) % artworks.size()) {
      const fs::path& artwork = artworks[next];
      std::string file = artwork.filename().string();
      if (!ColoringCommands::StartOpen(artwork.string(), eState::Basic).empty()) ::_exit(3);
      SVGManager* manager = nullptr;
      harness.RunUntil([&] {
        manager = SVGManager::InstanceOrNull();
        return manager && manager->Phase() == SVGManager::LoadPhase::Ready;
      });
      if (!manager || manager->Phase() != SVGManager::LoadPhase::Ready) ::_exit(4);
      for (size_t i = 0; i < manager->scObjects.size(); ++i) {
        ShapeColorObject& record = manager->scObjects[i];
        if (record.done) continue;
        SVGShape* shape = manager->shapes[static_cast<size_t>(record.shapeID)].Get();
        if (!shape) continue;
        manager->UpdateCurrentColor(record.colorID);
        if (!shape->FillIn()) continue;
        int shapeID = record.shapeID;
        harness.RunUntil([&] { return manager->scObjects[i].done; }, 600);
        if (!manager->scObjects[i].done) continue;
        Report(fd, "fill " + file + " " + std::to_string(shapeID));
        engine::PlayerPrefs::SetInt(kFillsKey, ++fills);
        Report(fd, "pref " + std::to_string(fills));
      }
      // Finished: start it again from nothing.
      Report(fd, "reset " + file);
      SVG::Utils::DeleteSave(HdWallpaperExtension::PlayerName(file, false));
    }
  }
}

struct ChildRun {
  std::vector<std::string> lines;
  bool exitedByItself = false;
};

ChildRun RunChild(const fs::path& dataDir, const std::vector<fs::path>& artworks, int killAfterMs, bool startOnly,
                  unsigned seed) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    PlayUntilKilled(dataDir, artworks, pipeFds[1], startOnly, seed);
  }
  ::close(pipeFds[1]);
  ChildRun run;
  if (killAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    ::kill(pid, SIGKILL);
  }
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitedByItself = WIFEXITED(status);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

int Rounds() {
  const char* text = std::getenv("NUMBRUSH_CRASH_ROUNDS");
  int rounds = text ? std::atoi(text) : 30;
  return rounds > 0 ? rounds : 30;
}

int TemporaryFiles(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().ends_with(engine::AtomicFile::kTemporarySuffix)) ++count;
  return count;
}

TEST(CrashSafety, KilledAtRandomMomentsNoReportedFillIsLostAndEverythingReadsBack) {
  fs::path dataDir = fs::temp_directory_path() / ("numbrush_crash_" + std::to_string(::getpid()));
  fs::remove_all(dataDir);
  fs::create_directories(dataDir / "sources");
  std::vector<fs::path> artworks;
  const int sizes[][2] = {{6, 5}, {8, 8}, {4, 3}};
  for (int i = 0; i < 3; ++i) {
    artworks.push_back(dataDir / "sources" / ("grid" + std::to_string(i) + ".svg"));
    std::ofstream(artworks.back()) << GridSvg(sizes[i][0], sizes[i][1]);
  }

  std::random_device device;
  unsigned seed = device();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::map<std::string, std::set<int>> saved;  // reported fills per artwork since its last reset
  int savedPrefs = 0, starts = 0, rounds = Rounds(), leftovers = 0, fillsReported = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int killAfter = std::uniform_int_distribution<int>(0, 900)(random);
    ChildRun run = RunChild(dataDir, artworks, killAfter, false, static_cast<unsigned>(random()));
    ASSERT_FALSE(run.exitedByItself) << "the child stopped by itself (status code in PlayUntilKilled)";
    for (const std::string& line : run.lines) {
      std::istringstream words(line);
      std::string kind, file;
      words >> kind;
      if (kind == "started") ++starts;
      else if (kind == "pref") words >> savedPrefs;
      else if (kind == "reset") words >> file, saved[file].clear();
      else if (kind == "fill") {
        int shape = -1;
        words >> file >> shape;
        saved[file].insert(shape);
        ++fillsReported;
      }
    }
    leftovers += TemporaryFiles(dataDir);
    // Every progress file reads back and holds every fill reported saved.
    for (const fs::path& artwork : artworks) {
      std::string file = artwork.filename().string();
      SVG::LoadResult progress = SVG::Utils::DecodeProgress(
          engine::AtomicFile::Read((dataDir / HdWallpaperExtension::PlayerName(file, false)).string()).content);
      if (!fs::exists(dataDir / HdWallpaperExtension::PlayerName(file, false))) {
        EXPECT_TRUE(saved[file].empty()) << file << ": reported fills but no progress file";
        continue;
      }
      ASSERT_EQ(progress.error, SVG::LoadError::None) << file << ": " << progress.detail;
      std::set<int> stored(progress.data.coloredShapes.begin(), progress.data.coloredShapes.end());
      for (int shape : saved[file]) EXPECT_TRUE(stored.count(shape)) << file << ": reported fill " << shape << " lost";
    }
    // The preference store opens and holds what was reported.
    engine::PlayerPrefs::Open((dataDir / "config").string());
    EXPECT_GE(engine::PlayerPrefs::GetInt(kFillsKey, 0), savedPrefs);
    EXPECT_GE(engine::PlayerPrefs::GetInt("SessionCount", 0), starts);
    std::string player = engine::PlayerPrefs::GetString("PlayerData");
    PlayerData record;
    EXPECT_TRUE(player.empty() || record.FromJson(player)) << player;
    engine::PlayerPrefs::Close();
    if (::testing::Test::HasFatalFailure()) return;
  }
  // A last start cleans up what killed saves left behind.
  ChildRun last = RunChild(dataDir, artworks, -1, true, 0);
  EXPECT_TRUE(last.exitedByItself);
  EXPECT_EQ(TemporaryFiles(dataDir), 0);
  std::printf("[ crash    ] %d rounds, %d starts, %d fills reported saved, %d leftover temporary files seen\n", rounds,
              starts, fillsReported, leftovers);
  EXPECT_GT(fillsReported, 0);
  fs::remove_all(dataDir);
}

}  // namespace
