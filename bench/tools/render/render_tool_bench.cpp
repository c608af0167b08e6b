// The render tool's whole-process speed against rsvg-convert (librsvg2-bin), with both
// renderers (argument 0: the CPU renderer, the default; 1: --renderer gl; 2: the CPU
// renderer on one thread, --jobs 1):
//  - BM_SingleFile: one 256 px picture of twemoji_1f1e6-1f1f1.svg, the median of 15
//    runs of each program, interleaved; target: ours no slower than rsvg-convert
//    (rsvg_over_ours >= 1);
//  - BM_Batch: every corpus file at 256 px by one `numbrush-render --batch` against
//    rsvg-convert run once per file, per file, medians of 3 rounds; target: at least
//    2x faster (rsvg_over_ours >= 2).
//  - BM_PerFileCpuVersusResvg: CPU time per file on one thread, every corpus file resvg
//    can draw at 256 px: `numbrush-render --batch --jobs 1` (the CPU renderer, 16
//    samples a pixel; the process's user + system time over the files) against resvg
//    (npm @resvg/resvg-js, drawing and encoding each file in one node process,
//    bench/tools/render/resvg_per_file.js), best of 3 rounds each; target: ours at
//    least 1.5x faster (resvg_over_ours >= 1.5). Files resvg aborts on are left out of
//    both sides (it panics on one corpus file). NODE_PATH must reach the package:
//    bench/tools/render/resvg_peer.sh installs it into build/npm and runs this.
// All need ../shared/corpus beside the checkout and skip without it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/render/run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-render";
const fs::path kCorpus = fs::path(NUMBRUSH_SOURCE_DIR) / "../shared/corpus";

// The corpus's SVG files in name order; none when the corpus is absent.
std::vector<fs::path> CorpusSvgFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kCorpus, ec))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Seconds a program took, or -1 when it failed.
double Seconds(const std::vector<std::string>& argv) {
  auto start = std::chrono::steady_clock::now();
  if (render_tools::RunProgram(argv) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<std::string> Renderer(int64_t argument) {
  if (argument == 1) return {"--renderer", "gl"};
  if (argument == 2) return {"--jobs", "1"};
  return {};
}

// A folder of this process's own under the temporary folder, gone afterwards.
struct Scratch {
  fs::path path = fs::temp_directory_path() / ("numbrush-bench-render-tool-" + std::to_string(getpid()));
  Scratch() { fs::create_directories(path); }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void Report(benchmark::State& state, double ours, double theirs, double target) {
  state.counters["ours_ms"] = ours * 1000;
  state.counters["rsvg_ms"] = theirs * 1000;
  state.counters["rsvg_over_ours"] = theirs / ours;
  state.counters["target_ratio"] = target;
}

void BM_SingleFile(benchmark::State& state) {
  fs::path file = kCorpus / "twemoji_1f1e6-1f1f1.svg";
  if (!fs::exists(file)) {
    state.SkipWithError("../shared/corpus is absent: nothing to measure");
    return;
  }
  Scratch scratch;
  std::string out = (scratch.path / "out.png").string();
  std::vector<std::string> ours{kTool, file.string(), out, "--size", "256"};
  for (const std::string& a : Renderer(state.range(0))) ours.push_back(a);
  std::vector<std::string> theirs{"rsvg-convert", "-w", "256", "-h", "256", "-o", out, file.string()};
  std::vector<double> a, b;
  for (auto _ : state) {
    Seconds(ours);  // the first run fills the page cache (and Mesa's shader cache)
    for (int run = 0; run < 15; ++run) {
      a.push_back(Seconds(ours));
      b.push_back(Seconds(theirs));
    }
  }
  if (*std::min_element(a.begin(), a.end()) < 0 || *std::min_element(b.begin(), b.end()) < 0) {
    state.SkipWithError("a program failed (is librsvg2-bin installed? is there GL for argument 1?)");
    return;
  }
  Report(state, Median(a), Median(b), 1);
}
BENCHMARK(BM_SingleFile)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Batch(benchmark::State& state) {
  std::vector<fs::path> files = CorpusSvgFiles();
  if (files.empty()) {
    state.SkipWithError("../shared/corpus is absent: nothing to measure");
    return;
  }
  Scratch scratch;
  std::string list = (scratch.path / "list.txt").string(), out = (scratch.path / "out.png").string();
  {
    std::ofstream text(list);
    for (const fs::path& f : files) text << f.string() << "\n";
  }
  std::vector<std::string> ours{kTool, "--batch", list, (scratch.path / "batch").string(), "--size", "256"};
  for (const std::string& a : Renderer(state.range(0))) ours.push_back(a);
  std::vector<double> a, b;
  bool failed = false;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      double batch = Seconds(ours), loop = 0;
      for (const fs::path& f : files) {
        double t = Seconds({"rsvg-convert", "-w", "256", "-h", "256", "-o", out, f.string()});
        failed = failed || t < 0;
        loop += t;
      }
      failed = failed || batch < 0;
      a.push_back(batch / double(files.size()));
      b.push_back(loop / double(files.size()));
    }
  }
  if (failed) {
    state.SkipWithError("a program failed (is librsvg2-bin installed? is there GL for argument 1?)");
    return;
  }
  Report(state, Median(a), Median(b), 2);
  state.counters["files"] = double(files.size());
}
BENCHMARK(BM_Batch)->Arg(0)->Arg(2)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// CPU seconds (user + system) of the children that ended so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The first line a command prints, or empty.
std::string FirstLine(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[512];
    if (std::fgets(line, sizeof line, pipe)) out = line;
    pclose(pipe);
  }
  return out;
}

void BM_PerFileCpuVersusResvg(benchmark::State& state) {
  std::vector<fs::path> files = CorpusSvgFiles();
  if (files.empty()) {
    state.SkipWithError("../shared/corpus is absent: nothing to measure");
    return;
  }
  const std::string script = (fs::path(NUMBRUSH_SOURCE_DIR) / "bench/tools/render/resvg_per_file.js").string();
  Scratch scratch;
  std::string list = (scratch.path / "list.txt").string();
  // The files resvg draws without aborting its process (one node run each).
  std::vector<fs::path> drawable;
  for (const fs::path& f : files) {
    {
      std::ofstream one(list);
      one << f.string() << "\n";
    }
    std::string line = FirstLine("node '" + script + "' '" + list + "' 256 0 2>/dev/null");
    if (line.rfind("files 1 ", 0) == 0) drawable.push_back(f);
  }
  if (drawable.empty()) {
    state.SkipWithError("resvg did not run: node and @resvg/resvg-js are needed (bench/tools/render/resvg_peer.sh)");
    return;
  }
  {
    std::ofstream text(list);
    for (const fs::path& f : drawable) text << f.string() << "\n";
  }
  std::vector<std::string> ours{kTool, "--batch", list, (scratch.path / "batch").string(), "--size", "256", "--jobs", "1"};
  double oursBest = 1e30, theirs = 0;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      double before = ChildrenCpuSeconds();
      if (render_tools::RunProgram(ours) != 0) {
        state.SkipWithError("numbrush-render failed");
        return;
      }
      oursBest = std::min(oursBest, (ChildrenCpuSeconds() - before) / double(drawable.size()));
    }
    std::string line = FirstLine("node '" + script + "' '" + list + "' 256 3 2>/dev/null");
    double ms = 0;
    unsigned count = 0;
    if (std::sscanf(line.c_str(), "files %u cpu_ms_per_file %lf", &count, &ms) != 2 || count != drawable.size()) {
      state.SkipWithError("resvg_per_file.js failed");
      return;
    }
    theirs = ms / 1000;
  }
  state.counters["ours_ms"] = oursBest * 1000;
  state.counters["resvg_ms"] = theirs * 1000;
  state.counters["resvg_over_ours"] = theirs / oursBest;
  state.counters["target_ratio"] = 1.5;
  state.counters["files"] = double(drawable.size());
  std::printf("per file, one thread, 256 px, %zu files: ours %.2f ms CPU, resvg %.2f ms CPU (resvg/ours %.2fx)\n",
              drawable.size(), oursBest * 1000, theirs * 1000, theirs / oursBest);
}
BENCHMARK(BM_PerFileCpuVersusResvg)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
