// Colour text, arrangements and the line and fill collectors.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/artwork/SVGUtils.h"
#include "app/persistence/Utils.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/testing/engine_harness.h"
#include "engine/vector/svg_parser.h"

using engine::Color;

namespace {

// A channel halfway between two bytes goes to the even one: 0.5 of 255 is 127.5 and gives 128
// (80), while 0.5 gives 00 and 1.5 gives 02. Values outside 0 to 1 are clamped first, and alpha
// leaves no trace in the text.
TEST(SVGUtilsColorText, HexTextOfColoursAndBack) {
  struct Case {
    Color color;
    const char* hex;
  } cases[] = {{{1, 0.5f, 0, 1}, "FF8000"},    {{0.2f, 0.4f, 0.6f, 0.3f}, "336699"}, {{0, 0, 0, 0}, "000000"},
               {{1.5f, -0.2f, 1, 1}, "FF00FF"}, {{0.5f / 255, 1.5f / 255, 0, 1}, "000200"}};
  for (const Case& k : cases) EXPECT_EQ(SVGUtils::ColorToHex(k.color), k.hex) << k.hex;
  EXPECT_EQ(SVGUtils::HexToColor("336699"), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(SVGUtils::HexToColor("ff8000"), Color(1, 128 / 255.0f, 0, 1));
  // Length alone can't refuse them all: "#FF000" and "12 456" have six characters, so each one
  // must also be checked as a hex digit.
  for (const char* bad : {"", "FFF", "GG0000", "#FF000", "12 456"}) EXPECT_FALSE(SVGUtils::HexToColor(bad)) << bad;
  // A fixed seed keeps the 200 colours the same on every run, so a failure can be repeated.
  std::mt19937 gen(4);
  std::uniform_real_distribution<float> u(0, 1);
  for (int i = 0; i < 200; ++i) {
    Color c(u(gen), u(gen), u(gen), u(gen));
    Color back = *SVGUtils::HexToColor(SVGUtils::ColorToHex(c));
    // Rounding to a byte moves a channel by at most half a step of 1/255; the extra 1e-6 covers
    // float error.
    EXPECT_NEAR(back.r, c.r, 0.5f / 255 + 1e-6f);
    EXPECT_NEAR(back.b, c.b, 0.5f / 255 + 1e-6f);
    EXPECT_EQ(back.a, 1.0f);
    // A colour that has been through the text once must give the same text again, so repeated
    // saving can't drift.
    EXPECT_EQ(SVGUtils::ColorToHex(back), SVGUtils::ColorToHex(c));
  }
}

TEST(SVGUtilsColorText, FixedColoursUseTheTolerance) {
  EXPECT_TRUE(SVGUtils::IsAutoFillColor({0, 0, 0, 1}));
  EXPECT_TRUE(SVGUtils::IsAutoFillColor({1, 1, 1, 1}));
  EXPECT_TRUE(SVGUtils::IsAutoFillColor({0, 0, 0, 0}));
  EXPECT_TRUE(SVGUtils::IsAutoFillColor({0.000005f, 0, 0, 1}));
  // 0.004 is about one byte step (1/255), far outside a tolerance that still accepts 0.000005.
  EXPECT_FALSE(SVGUtils::IsAutoFillColor({0.004f, 0.004f, 0.004f, 1})) << "near-black gets a number";
  EXPECT_TRUE(SVGUtils::IsSkipColor({1, 0, 1, 1}));
  // Alpha is compared too, so a slightly transparent magenta isn't skipped.
  EXPECT_FALSE(SVGUtils::IsSkipColor({1, 0, 1, 0.99f}));
}

TEST(SVGUtilsArrangement, ShuffleIsRepeatedByReapplyShuffle) {
  for (int n : {0, 1, 2, 7, 300}) {
    std::vector<int> original(n);
    for (int i = 0; i < n; ++i) original[i] = i * 10;
    std::vector<int> shuffled = original;
    std::vector<int> idx = SVG::Utils::Shuffle(shuffled);
    ASSERT_EQ(idx.size(), static_cast<size_t>(n));
    // Each index names the old position of the item now at j, not the place an old item moved to.
    for (int j = 0; j < n; ++j) EXPECT_EQ(shuffled[j], original[idx[j]]);
    EXPECT_EQ(SVG::Utils::ReapplyShuffle(original, idx), shuffled);
    // Sorted indices that read 0 to n-1 prove a true permutation: nothing lost and nothing
    // repeated.
    std::vector<int> sorted = idx;
    std::sort(sorted.begin(), sorted.end());
    for (int j = 0; j < n; ++j) EXPECT_EQ(sorted[j], j);
  }
  // A stored arrangement never reads past the list.
  EXPECT_EQ(SVG::Utils::ReapplyShuffle(std::vector<char>{'a', 'b'}, {1, 5, -1, 0}), (std::vector<char>{'b', 'a'}));
}

engine::vector::SceneInfo Parse(const char* text) {
  auto parsed = engine::vector::SvgParser::Parse(text);
  EXPECT_TRUE(parsed.scene.has_value()) << parsed.error;
  return std::move(*parsed.scene);
}

TEST(SVGUtilsCollect, LinesScaleStrokesAndShapesSkipMarkers) {
  auto info = Parse(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
    <g><path d="M0 0 L10 0 L10 10 Z" fill="#FF0000" stroke="#000" stroke-width="5"/>
       <g><rect x="1" y="1" width="2" height="2" fill="#FF00FF"/><path d="M0 0 L5 5" fill="none" stroke="#000"/></g></g>
  </svg>)svg");
  std::vector<engine::vector::Shape*> lines, fills;
  SVGUtils::GetLines(*info.scene.root, lines, 0.8f);
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_TRUE(lines[0]->pathProps.stroke);
  // The width of 5 is a half thickness of 2.5, and the scale of 0.8 makes it 2.0.
  EXPECT_FLOAT_EQ(lines[0]->pathProps.stroke->halfThickness, 2.0f);
  SVGUtils::GetShapes(*info.scene.root, fills);
  ASSERT_EQ(fills.size(), 1u) << "the marker and the unfilled path are left out";
  // Both collectors return pointers to the same shape, so the stroke scaled through the lines is
  // also the one seen through the fills.
  EXPECT_EQ(fills[0], lines[0]);
}

TEST(SVGUtilsCollect, LinesArePlacedByTheSecondChildOrTheOnlyOne) {
  engine::EngineHarness harness;
  for (int children : {1, 2}) {
    std::string text = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><g>)svg";
    text += R"svg(<g transform="translate(100 0)"><rect width="10" height="10" fill="#000"/></g>)svg";
    if (children == 2) text += R"svg(<g transform="translate(300 0)"><rect width="10" height="10" fill="#000"/></g>)svg";
    text += "</g></svg>";
    auto info = Parse(text.c_str());
    // The outer group is the layer; its one or two children decide the placement.
    engine::vector::SceneNode& layer = *info.scene.root->children[0];
    std::vector<engine::vector::Shape*> lines;
    SVGUtils::GetLines(layer, lines, 1.0f);
    engine::GameObject* parent = engine::GameObject::Create("parent");
    SVGUtils::CreateLines(layer, lines, parent, SVGUtils::GetHighTesselationOptions(), {0, 0, -0.05f});
    ASSERT_EQ(parent->ChildCount(), static_cast<size_t>(children));
    // A translation of 100 lands at x = 1 and one of 300 at x = 3. With two children both lines
    // are expected at 3, including the one that came from the first child.
    float expectedX = children == 1 ? 1.0f : 3.0f;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
      engine::GameObject* line = parent->Child(i);
      // The object holds just the offset passed in; the group's translation is in the mesh
      // vertices, which is why the bounds are checked below.
      EXPECT_EQ(line->LocalPosition(), engine::Vector3(0, 0, -0.05f));
      const auto& mesh = *line->GetComponent<engine::MeshFilter>()->SharedMesh();
      ASSERT_GT(mesh.VertexCount(), 0u);
      EXPECT_NEAR(mesh.GetBounds().Min().x, expectedX, 1e-4f) << children << " children";
    }
    engine::GameObject::DestroyImmediate(parent);
  }
}

TEST(SVGUtilsBase64, DecodesStandardTextAndRefusesOthers) {
  EXPECT_EQ(SVGUtils::DecodeBase64("TWFu"), (std::vector<uint8_t>{'M', 'a', 'n'}));
  EXPECT_EQ(SVGUtils::DecodeBase64("TWE="), (std::vector<uint8_t>{'M', 'a'}));
  // A line break after the padding is accepted, but more data after it is refused, as the last
  // case shows.
  EXPECT_EQ(SVGUtils::DecodeBase64("TQ==\n"), (std::vector<uint8_t>{'M'}));
  EXPECT_FALSE(SVGUtils::DecodeBase64("TW*u"));
  EXPECT_FALSE(SVGUtils::DecodeBase64("TQ==TQ"));
}

TEST(SVGUtilsBase64, SpecialPictureTextIsOnTheThirdLine) {
  std::string path = std::string(NUMBRUSH_SOURCE_DIR) + "/tests/app/coloring/fixtures/12_special.svg";
  std::string text = SVGUtils::GetSpecialImageAsBase64String(path);
  ASSERT_GT(text.size(), 20u);
  EXPECT_EQ(text.substr(0, 8), "iVBORw0K");  // a PNG signature
  // The text must stop before the quote that closes the attribute.
  EXPECT_EQ(text.find('"'), std::string::npos);
  EXPECT_TRUE(SVGUtils::GetSpecialImageAsBase64String(path + ".missing").empty());
}

}  // namespace
