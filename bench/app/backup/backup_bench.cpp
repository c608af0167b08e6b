// Backing up and restoring 1,000 works: each a numbered progress file of 300 shapes, a
// 20 KB SVG copy and a 40 KB preview (incompressible, as PNG is). Export collects,
// checksums, zips and writes the archive; restore verifies all of it and merges into a
// fresh machine (every picture restored) and into the same one again (every picture kept).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/backup/WorksBackup.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWorks = 1000;

// A temp folder named by process id, holding one subfolder per simulated machine with its own
// data, config and cache. Application paths and PlayerPrefs are process-wide, so only one machine
// is current at a time. The constructor fills machine "a" with the works and leaves it current.
struct Machines {
  fs::path root = fs::temp_directory_path() / ("numbrush_bench_backup_" + std::to_string(::getpid()));
  Machines() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Use("a");
    // A fixed seed gives the same preview bytes on every run, so archive sizes stay comparable.
    std::mt19937 random(7);
    std::string svg(20 * 1024, ' ');
    for (size_t i = 0; i < svg.size(); ++i) svg[i] = "<rect x=\"0\" y=\"1\" fill=\"#CC3333\"/>\n"[i % 34];
    for (int w = 0; w < kWorks; ++w) {
      std::string name = "art-" + std::to_string(w) + ".svg";
      PlayerArtworkData record;
      for (int s = 0; s < 300; ++s) record.coloredShapes.push_back(s);
      // Even-numbered works are completed: 500 of the 1,000.
      record.isCompleted = w % 2 == 0;
      (void)engine::AtomicFile::Write(Folders().data + "/" + name + ".tpx", SVG::Utils::EncodeProgress(record));
      (void)engine::AtomicFile::Write(Folders().cache + "/" + name, svg);
      std::string png(40 * 1024, '\0');
      for (char& c : png) c = static_cast<char>(random());
      (void)engine::AtomicFile::Write(Folders().cache + "/" + name + ".png", png);
    }
  }
  ~Machines() {
    // The preferences are closed before their folder is deleted.
    engine::PlayerPrefs::Close();
    std::error_code error;
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    fs::remove_all(root, error);
  }
  // Makes the named machine current. Configure must come before ConfigPath and Folders are asked
  // for; the previous machine's files stay on disk until the destructor.
  void Use(const std::string& name) {
    engine::PlayerPrefs::Close();
    std::string base = (root / name).string();
    engine::Application::Configure({base + "/data", base + "/config", {}, base + "/cache"});
    engine::PlayerPrefs::Open(engine::Application::ConfigPath());
    fs::create_directories(Folders().data);
    fs::create_directories(Folders().cache);
  }
  static WorksArchive::Folders Folders() { return WorksBackup::GameFolders(); }
  // Lies beside the machine folders, so the archive exported on "a" is still found after Use
  // switches to another machine.
  std::string Archive() const { return (root / "works.zip").string(); }
};

// Each iteration exports to the same path, and the check and counters read the last result.
void BM_BackUpThousandWorks(benchmark::State& state) {
  Machines machines;
  WorksBackup::ExportResult result;
  for (auto _ : state) result = WorksBackup::Export(machines.Archive());
  if (!result.ok) state.SkipWithError(result.message.c_str());
  state.counters["pictures"] = result.pictures;
  state.counters["archive_bytes"] = static_cast<double>(fs::file_size(machines.Archive()));
}
BENCHMARK(BM_BackUpThousandWorks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreThousandWorks(benchmark::State& state) {
  Machines machines;
  (void)WorksBackup::Export(machines.Archive());
  int round = 0;
  WorksBackup::ImportResult result;
  for (auto _ : state) {
    state.PauseTiming();
    // A new machine per round (fresh-0, fresh-1, fresh-2): on a reused one, the second import
    // would meet the first one's pictures. The switch is left out of the timing.
    machines.Use("fresh-" + std::to_string(round++));
    state.ResumeTiming();
    result = WorksBackup::Import(machines.Archive());
  }
  if (result.summary.restored.size() != kWorks) state.SkipWithError(result.message.c_str());
  state.counters["restored"] = static_cast<double>(result.summary.restored.size());
}
BENCHMARK(BM_RestoreThousandWorks)->Unit(benchmark::kMillisecond)->Iterations(3);

// Never leaves machine "a", whose works went into the archive, so the import finds each one
// present and no reset is needed between iterations.
void BM_RestoreThousandWorksAlreadyThere(benchmark::State& state) {
  Machines machines;
  (void)WorksBackup::Export(machines.Archive());
  WorksBackup::ImportResult result;
  for (auto _ : state) result = WorksBackup::Import(machines.Archive());
  if (result.summary.kept.size() != kWorks) state.SkipWithError(result.message.c_str());
  state.counters["kept"] = static_cast<double>(result.summary.kept.size());
}
BENCHMARK(BM_RestoreThousandWorksAlreadyThere)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
