// Our pictures of small SVG cases, one feature each (viewports and preserveAspectRatio,
// nested svg, use of svg, gradient references, focal points, stop colours, colours,
// units, selectors, style comments, entities, strokes), against resvg's pictures of
// the same cases, stored beside them (made by tools/render/compare/resvg_reference.js
// from the npm package @resvg/resvg-js). The stored pictures are checked against a live
// resvg when node and the package are there, and that check skips otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/render/picture_agreement.h"
#include "tools/render/run_program.h"
#include "tools/render/svg_picture.h"

namespace {

namespace fs = std::filesystem;
using render_tools::Agreement;
using render_tools::PictureAgreement;

constexpr int kSize = 100;  // the cases are 100 x 100 user units, drawn one pixel a unit

// Cases where we knowingly draw something else than resvg, and why.
const std::map<std::string, std::string> kKnownDifferences = {
    {"gradient-focal-radius", "the resvg release on npm ignores fr; we draw the focal circle as SVG 2 says"},
};

fs::path CasesFolder() { return fs::path(NUMBRUSH_SOURCE_DIR) / "tests" / "tools" / "render" / "resvg-cases"; }

std::vector<fs::path> Cases() {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(CasesFolder()))
    if (entry.path().extension() == ".svg") out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

Agreement AgainstReference(const fs::path& svgFile, const fs::path& referenceFolder) {
  std::string text, error;
  EXPECT_TRUE(render_tools::ReadFile(svgFile.string(), text));
  render_tools::SvgPicture renderer;
  renderer.SetThreads(1);
  render_tools::Picture ours;
  EXPECT_TRUE(renderer.Render(text, kSize, render_tools::RenderQuality(), 2, ours, error)) << error;
  Agreement agreement;
  EXPECT_TRUE(PictureAgreement::CompareWithReference(
      ours.rgba, kSize, (referenceFolder / (svgFile.stem().string() + ".png")).string(), agreement, error))
      << error;
  return agreement;
}

TEST(ResvgAgreement, EveryCaseButTheKnownOnesAgreesWithResvgsPicture) {
  std::vector<fs::path> cases = Cases();
  ASSERT_GE(cases.size(), 30u);
  int agreeing = 0;
  for (const fs::path& svg : cases) {
    Agreement a = AgainstReference(svg, CasesFolder() / "reference");
    agreeing += a.Agrees();
    std::string name = svg.stem().string();
    if (kKnownDifferences.count(name)) continue;
    EXPECT_TRUE(a.Agrees()) << name << ": " << a.differing * 100 << " % of pixels off";
  }
  std::printf("%d of %zu cases agree with resvg\n", agreeing, cases.size());
}

TEST(ResvgAgreement, StoredPicturesAreWhatResvgDraws) {
  // NODE_PATH names the folder holding @resvg/resvg-js (bench/tools/render/resvg_peer.sh
  // installs it into build/npm); without node or the package there is nothing to check.
  const char* nodePath = std::getenv("NODE_PATH");
  std::string modules = nodePath && *nodePath ? nodePath : (fs::path(NUMBRUSH_SOURCE_DIR) / "build" / "npm" / "node_modules").string();
  if (!fs::exists(fs::path(modules) / "@resvg" / "resvg-js"))
    GTEST_SKIP() << "@resvg/resvg-js is not installed (set NODE_PATH or run bench/tools/render/resvg_peer.sh)";
  TempFolder temp;
  fs::path out = fs::path(temp.Path()) / "resvg";
  int code = render_tools::RunProgram(
      {"node", (fs::path(NUMBRUSH_SOURCE_DIR) / "tools" / "render" / "compare" / "resvg_reference.js").string(),
       CasesFolder().string(), out.string(), std::to_string(kSize)},
      {"NODE_PATH=" + modules}, "");
  if (code == -1 || code == 3) GTEST_SKIP() << "node or @resvg/resvg-js cannot run here";
  ASSERT_EQ(code, 0);
  for (const fs::path& svg : Cases()) {
    std::string fresh, stored;
    ASSERT_TRUE(render_tools::ReadFile((out / (svg.stem().string() + ".png")).string(), fresh));
    ASSERT_TRUE(render_tools::ReadFile((CasesFolder() / "reference" / (svg.stem().string() + ".png")).string(), stored));
    EXPECT_EQ(fresh, stored) << svg.stem() << ": the stored picture is not resvg's; make it again with resvg_reference.js";
  }
}

}  // namespace
