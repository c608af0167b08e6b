// Vector benchmarks: parse, and parse plus high tessellation, for each corpus drawing
// (median ms, vertices, triangles); our triangulation against GLU's over the same
// flattened contours (time ratio and covered area); against earcut (npm, run by node in
// the same run) over the corpus's single-contour fills, per source set; a synthetic
// 2,000-shape document.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <map>

#include "bench/engine/vector/glu_peer.h"
#include "engine/core/log.h"
#include "engine/vector/detail/curve_flattener.h"
#include "engine/vector/detail/fill_triangulator.h"
#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"

namespace {

using namespace engine::vector;

// Flatten takes its limits from these options too, so the triangulator comparisons work on curves
// cut with the same distances as the parse-and-tessellate benchmarks.
const TessellationOptions kHigh{TessellationOptions::kNoLimit, 0.05f, TessellationOptions::kNoLimit, 0.05f};

struct Document {
  std::string name;
  std::string text;
};

// Reads the drawings once, on the first call, and keeps them until exit. main registers benchmarks
// with pointers to the elements, so the vector must not grow, shrink or be reordered after that.
// The result is empty when the folder is absent, and the corpus benchmarks are then not
// registered.
std::vector<Document>& Corpus() {
  static std::vector<Document> docs = [] {
    std::vector<Document> out;
    std::filesystem::path dir = std::filesystem::path(NUMBRUSH_SOURCE_DIR) / ".." / "shared" / "corpus";
    // Without this check, the directory_iterator constructor below would throw on an absent
    // folder.
    if (!std::filesystem::is_directory(dir)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().extension() != ".svg") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out.push_back({e.path().filename().string(), s.str()});
    }
    // Directory iteration has no specified order, so sorting by name keeps the order of benchmarks
    // and of triangulated shapes the same from run to run.
    std::sort(out.begin(), out.end(), [](const Document& a, const Document& b) { return a.name < b.name; });
    return out;
  }();
  return docs;
}

// 2,000 shapes as a drawing tool writes them: curved paths, circles, rounded rects, strokes.
// With `clipped`, the group is clipped by a circle that cuts about a third of the shapes.
std::string SyntheticDocument(bool clipped = false) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">";
  s += clipped ? "<clipPath id=\"c\"><circle cx=\"256\" cy=\"256\" r=\"230\"/></clipPath><g clip-path=\"url(#c)\">"
               : "<g>";
  for (int i = 0; i < 2000; ++i) {
    // Scatters the shapes without a random generator: i = 1 lands at (37, 91) and i = 13 at (1,
    // 223). Positions repeat every 480 shapes, and as 480 is a multiple of 4, the repeated shape
    // is also of the same kind, so shapes lie exactly on top of each other.
    float x = float((i * 37) % 480), y = float((i * 91) % 480);
    char buf[512];
    switch (i % 4) {
      case 0:
        std::snprintf(buf, sizeof buf,
                      "<path fill=\"#%06x\" d=\"M%.1f %.1f c4 -8 14 -8 18 0 s6 12 0 16 c-6 6 -14 6 -18 0 z\"/>",
                      (i * 2654435761u) & 0xFFFFFF, x, y);
        break;
      // The unsigned product wraps without undefined behaviour, and the mask keeps the 24 bits
      // that six hex digits can show. For i = 1, 40503 is printed as #009e37.
      case 1: std::snprintf(buf, sizeof buf, "<circle fill=\"#%06x\" cx=\"%.1f\" cy=\"%.1f\" r=\"9\"/>", (i * 40503u) & 0xFFFFFF, x, y); break;
      case 2: std::snprintf(buf, sizeof buf, "<rect fill=\"#abc\" x=\"%.1f\" y=\"%.1f\" width=\"20\" height=\"12\" rx=\"3\"/>", x, y); break;
      default:
        std::snprintf(buf, sizeof buf, "<path fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\" d=\"M%.1f %.1f q10 -10 20 0 t20 0\"/>", x, y);
    }
    s += buf;
  }
  return s + "</g></svg>";
}

void CountGeometry(benchmark::State& state, const std::vector<Geometry>& g) {
  size_t vertices = 0, triangles = 0;
  for (const auto& x : g) vertices += x.vertices.size(), triangles += x.indices.size() / 3;
  state.counters["vertices"] = double(vertices);
  state.counters["triangles"] = double(triangles);
}

void BM_Parse(benchmark::State& state, const Document* doc) {
  for (auto _ : state) benchmark::DoNotOptimize(SvgParser::Parse(doc->text));
}

void BM_ParseTessellateHigh(benchmark::State& state, const Document* doc) {
  // Declared outside the loop so that the last iteration's geometry can be counted after timing.
  // Assigning a new result also releases the previous one, which falls inside the measured time.
  std::vector<Geometry> g;
  for (auto _ : state) {
    ParseResult r = SvgParser::Parse(doc->text);
    if (!r.scene) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    g = Tessellator::TessellateScene(r.scene->scene, kHigh);
  }
  CountGeometry(state, g);
}

void BM_Synthetic2000ShapesParseTessellateHigh(benchmark::State& state) {
  // The library may call a benchmark function several times while it settles on an iteration
  // count. The static keeps the text from being built again on each call.
  static const Document doc{"synthetic", SyntheticDocument()};
  BM_ParseTessellateHigh(state, &doc);
}

void BM_Synthetic2000ShapesClippedParseTessellateHigh(benchmark::State& state) {
  static const Document doc{"synthetic-clipped", SyntheticDocument(true)};
  BM_ParseTessellateHigh(state, &doc);
}

// The flattened, transformed fill contours of every filled shape of the corpus.
struct FlatShape {
  // One flattened outline per contour of the shape, holes included, in the coordinates left after
  // all node transforms are applied.
  std::vector<std::vector<engine::Vector2>> contours;
  FillRule rule;
};

// Walks the scene tree depth first. The world argument must already include the node's own
// transform, which is why callers pass the root's transform and the recursion multiplies in each
// child's. Shapes without a fill, such as those with only a stroke, are left out, but their nodes'
// children are still visited.
void Flatten(const SceneNode& node, const engine::Matrix2D& world, std::vector<FlatShape>& out) {
  detail::FlattenLimits limits{kHigh.stepDistance, kHigh.maxCordDeviation, detail::kMaxTangentAngle, kHigh.samplingStepSize};
  for (const Shape& shape : node.shapes) {
    if (shape.fill.kind == FillKind::None) continue;
    FlatShape flat{{}, shape.fillRule};
    for (const auto& c : shape.contours) {
      flat.contours.emplace_back();
      detail::FlattenContour(c, limits, flat.contours.back());
      // Points are transformed after flattening, so the limits apply in the shape's local units: a
      // node scaled up by 10 also shows its curve deviation 10 times larger.
      for (auto& p : flat.contours.back()) p = world.MultiplyPoint(p);
    }
    out.push_back(std::move(flat));
  }
  for (const auto& child : node.children) Flatten(*child, world * child->transform, out);
}

// Built once, on first use, from the documents that parse; the others add nothing. Callers fetch
// it before they start a clock, so parsing and flattening stay out of the triangulation times.
const std::vector<FlatShape>& FlatCorpus() {
  static std::vector<FlatShape> shapes = [] {
    std::vector<FlatShape> out;
    for (const auto& doc : Corpus()) {
      ParseResult r = SvgParser::Parse(doc.text);
      if (r.scene) Flatten(*r.scene->scene.root, r.scene->scene.root->transform, out);
    }
    return out;
  }();
  return shapes;
}

// Sums absolute triangle areas, so winding does not matter: (0,0), (2,0), (0,1) has a cross
// product of 2 and adds 1, and the reverse order gives -2 and also adds 1. Overlapping triangles
// count twice, so a total above another triangulator's can point to overlap.
double TriangleArea(const std::vector<engine::Vector2>& v, const std::vector<uint32_t>& idx) {
  double a = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    engine::Vector2 p = v[idx[i]], q = v[idx[i + 1]], r = v[idx[i + 2]];
    a += 0.5 * std::fabs(double(engine::Vector2::Cross(q - p, r - p)));
  }
  return a;
}

// Adds to area without resetting it, so the caller must zero it before each pass. The triangulator
// and both buffers are reused across shapes, and clear keeps the vectors' capacity, which saves
// allocations. The area sum is part of the time measured around this call.
size_t RunOurs(const std::vector<FlatShape>& shapes, double& area) {
  detail::FillTriangulator t;
  std::vector<engine::Vector2> v;
  std::vector<uint32_t> idx;
  size_t triangles = 0;
  for (const auto& s : shapes) {
    v.clear();
    idx.clear();
    t.Triangulate(s.contours, s.rule, v, idx);
    triangles += idx.size() / 3;
    area += TriangleArea(v, idx);
  }
  return triangles;
}

size_t RunGlu(const std::vector<FlatShape>& shapes, double& area) {
  size_t triangles = 0;
  for (const auto& s : shapes) triangles += bench_vector::GluTriangulate(s.contours, s.rule, area);
  return triangles;
}

// One triangulator over the whole flattened corpus per iteration.
void BM_TriangulateCorpus(benchmark::State& state, size_t (*run)(const std::vector<FlatShape>&, double&)) {
  const auto& shapes = FlatCorpus();
  double area = 0;
  size_t triangles = 0;
  for (auto _ : state) {
    // Reset in each iteration because run adds to it; the counters then describe one pass over the
    // corpus, however many iterations were timed.
    area = 0;
    triangles = run(shapes, area);
  }
  state.counters["triangles"] = double(triangles);
  state.counters["area"] = area;
}

// Both triangulators in one run, three rounds each, best time: the ratio and the areas.
void PrintPeerComparison() {
  const auto& shapes = FlatCorpus();
  if (shapes.empty() || !bench_vector::GluAvailable()) return;
  // Returns the shortest of three rounds, as the one least disturbed by other load. The area and
  // count are restarted or overwritten every round, so they hold the last round's values and not a
  // sum of three.
  auto best = [&](auto run, double& area, size_t& triangles) {
    double ms = 1e30;
    for (int round = 0; round < 3; ++round) {
      area = 0;
      auto t0 = std::chrono::steady_clock::now();
      triangles = run(shapes, area);
      ms = std::min(ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
  };
  double oursArea = 0, gluArea = 0;
  size_t oursTriangles = 0, gluTriangles = 0;
  double ours = best(RunOurs, oursArea, oursTriangles), glu = best(RunGlu, gluArea, gluTriangles);
  std::printf("\nTriangulation of %zu flattened corpus shapes (high options)\n", shapes.size());
  std::printf("  ours: %8.2f ms  %9zu triangles  area %.6g\n", ours, oursTriangles, oursArea);
  std::printf("  GLU : %8.2f ms  %9zu triangles  area %.6g\n", glu, gluTriangles, gluArea);
  // A ratio above 1 means ours is faster: 10 ms against 25 ms for GLU prints 2.50x. Areas of 101
  // and 100 print a difference of 1%, and the lower bound on the divisor avoids dividing by zero.
  std::printf("  GLU time / our time = %.2fx; covered area differs by %.4f%%\n", glu / ours,
              100.0 * std::fabs(oursArea - gluArea) / std::max(gluArea, 1e-9));
}

// The single-contour fills of the corpus by source set (the file name up to its first
// '_': doodles, noto, notoflag, twemoji, ...): simple polygons, as earcut takes them.
struct SimplePolygons {
  std::map<std::string, std::vector<std::vector<engine::Vector2>>> sets;
};

// Parses the corpus again instead of using FlatCorpus, because the grouping needs each document's
// file name and FlatShape does not carry it.
const SimplePolygons& CorpusSimplePolygons() {
  static SimplePolygons out = [] {
    SimplePolygons sp;
    for (const auto& doc : Corpus()) {
      ParseResult r = SvgParser::Parse(doc.text);
      if (!r.scene) continue;
      std::vector<FlatShape> shapes;
      Flatten(*r.scene->scene.root, r.scene->scene.root->transform, shapes);
      // A name such as noto_x.svg gives the set noto. Without an underscore, find returns npos and
      // substr keeps the whole file name, extension included.
      std::string set = doc.name.substr(0, doc.name.find('_'));
      // A shape with a hole has at least two contours and is dropped, as is an outline with fewer
      // than three points. The contour is moved out, which is fine because the local shapes vector
      // is not read again.
      for (auto& s : shapes)
        if (s.contours.size() == 1 && s.contours[0].size() >= 3) sp.sets[set].push_back(std::move(s.contours[0]));
    }
    return sp;
  }();
  return out;
}

// Ours and earcut per set, in one run: earcut through node (NODE_PATH must reach the npm
// package; bench/engine/vector/earcut_peer.sh installs it into build/npm and runs this).
void PrintEarcutComparison() {
  const SimplePolygons& polygons = CorpusSimplePolygons();
  if (polygons.sets.empty()) return;
  // The process id keeps two runs at the same time from overwriting each other's file.
  std::string file = (std::filesystem::temp_directory_path() / ("numbrush-earcut-" + std::to_string(getpid()) + ".json")).string();
  {
    // The stream lives in its own block so that it is flushed and closed before node opens the
    // file.
    std::ofstream json(file);
    // Nine significant digits are enough to restore a 32-bit float exactly, so both sides can work
    // on the same coordinates.
    json.precision(9);
    json << "{";
    bool firstSet = true;
    // Writes one object with an array of polygons per set, each polygon a flat list of alternating
    // x and y. A single triangle in the set noto gives {"noto":[[0,0,1,0,1,1]]}.
    for (const auto& [name, list] : polygons.sets) {
      json << (firstSet ? "" : ",") << "\"" << name << "\":[";
      firstSet = false;
      for (size_t i = 0; i < list.size(); ++i) {
        json << (i ? ",[" : "[");
        for (size_t k = 0; k < list[i].size(); ++k) json << (k ? "," : "") << list[i][k].x << "," << list[i][k].y;
        json << "]";
      }
      json << "]";
    }
    json << "}";
  }
  std::map<std::string, std::pair<double, size_t>> theirs;
  std::string script = (std::filesystem::path(NUMBRUSH_SOURCE_DIR) / "bench" / "engine" / "vector" / "earcut_peer.js").string();
  std::string command = "node '" + script + "' '" + file + "' 5 2>/dev/null";
  // Expects lines of set name, milliseconds and triangle count, and stops at the first that does
  // not match. The width 63 leaves room for the terminating zero in name. If node is missing, the
  // shell still starts but prints nothing here, so theirs stays empty. pclose waits for the
  // command to end before the file is removed.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char name[64];
    double ms;
    size_t triangles;
    while (std::fscanf(pipe, "%63s %lf %zu", name, &ms, &triangles) == 3) theirs[name] = {ms, triangles};
    pclose(pipe);
  }
  std::remove(file.c_str());
  std::printf("\nSimple polygons (single-contour corpus fills, high options), ours against earcut (npm) per set\n");
  std::printf("  %-10s %8s %10s %10s %10s %10s %8s\n", "set", "polygons", "ours ms", "earcut ms", "ours tris",
              "earcut tris", "earcut/ours");
  detail::FillTriangulator triangulator;
  std::vector<engine::Vector2> v;
  std::vector<uint32_t> idx;
  for (const auto& [name, list] : polygons.sets) {
    // Inputs made before the clock starts, as earcut_peer.js makes its arrays.
    std::vector<std::vector<std::vector<engine::Vector2>>> inputs;
    inputs.reserve(list.size());
    // Triangulate takes a list of contours, so each polygon is wrapped in a list of one.
    for (const auto& polygon : list) inputs.push_back({polygon});
    double best = 1e30;
    size_t triangles = 0;
    // The first two of the seven rounds only warm up caches and buffers; the best time comes from
    // the remaining five. The triangle count restarts each round, so it describes one pass.
    for (int round = 0; round < 7; ++round) {
      triangles = 0;
      auto t0 = std::chrono::steady_clock::now();
      for (const auto& input : inputs) {
        v.clear();
        idx.clear();
        // The shapes' own fill rules were not kept with the polygons. For an outline that does not
        // cross itself, the nonzero and even-odd rules fill the same area.
        triangulator.Triangulate(input, FillRule::NonZero, v, idx);
        triangles += idx.size() / 3;
      }
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (round >= 2) best = std::min(best, ms);
    }
    auto it = theirs.find(name);
    // A set that the script did not report still gets its row, with dashes in the earcut columns.
    if (it == theirs.end())
      std::printf("  %-10s %8zu %10.3f %10s %10zu %10s %8s\n", name.c_str(), list.size(), best, "-", triangles, "-", "-");
    else
      std::printf("  %-10s %8zu %10.3f %10.3f %10zu %10zu %7.2fx\n", name.c_str(), list.size(), best, it->second.first,
                  triangles, it->second.second, it->second.first / best);
  }
  if (theirs.empty()) std::printf("  (earcut not run: node or the npm package earcut is missing; see earcut_peer.sh)\n");
}

}  // namespace

// Benchmarks are registered at run time because their names come from the corpus files. This must
// happen before RunSpecifiedBenchmarks, which runs only what is registered by then.
int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  for (const Document& doc : Corpus()) {
    // The address of doc stays valid during the run because Corpus returns a reference to a static
    // vector.
    benchmark::RegisterBenchmark(("Parse/" + doc.name).c_str(), BM_Parse, &doc)
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->MinTime(0.05);
    benchmark::RegisterBenchmark(("ParseTessellateHigh/" + doc.name).c_str(), BM_ParseTessellateHigh, &doc)
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->MinTime(0.05);
  }
  benchmark::RegisterBenchmark("Synthetic2000Shapes/ParseTessellateHigh", BM_Synthetic2000ShapesParseTessellateHigh)
      ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("Synthetic2000ShapesClipped/ParseTessellateHigh",
                               BM_Synthetic2000ShapesClippedParseTessellateHigh)
      ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
  if (!Corpus().empty()) {
    benchmark::RegisterBenchmark("TriangulateCorpus/ours", BM_TriangulateCorpus, &RunOurs)->Unit(benchmark::kMillisecond);
    if (bench_vector::GluAvailable())
      benchmark::RegisterBenchmark("TriangulateCorpus/GLU", BM_TriangulateCorpus, &RunGlu)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Both comparisons keep their own clocks and print their own tables, so they are not governed by
  // the benchmark filter and run even when it selects nothing.
  PrintPeerComparison();
  PrintEarcutComparison();
  return 0;
}
