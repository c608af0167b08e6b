// Opening artworks: the shape table, the palette, arrangements and variants, special
// artworks, freestyle, and the failure paths.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGShape.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/base64.h"
#include "engine/core/game_object.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/image_codec.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/app/coloring/coloring_fixture.h"

namespace {

using Json = nlohmann::json;

engine::Color ColorOf(const Json& c) {
  return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
}

// An artwork of one group per shape (no markers), each group a rect of the given fill.
std::string Rects(const std::vector<std::string>& fills) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">\n<g>\n";
  for (size_t i = 0; i < fills.size(); ++i)
    svg << "<g><rect x=\"" << (i % 20) * 25 << "\" y=\"" << (i / 20) * 25 << "\" width=\"20\" height=\"20\" fill=\""
        << fills[i] << "\"/></g>\n";
  svg << "</g>\n<g><path d=\"M0 0 L10 10\" stroke=\"#000\"/></g>\n</svg>\n";
  return svg.str();
}

// The invariants every numbered load keeps.
void ExpectTableInvariants(const Json& t) {
  const Json& shapes = t["shapes"];
  const Json& records = t["scObjects"];
  const Json& palette = t["colorsList"];
  ASSERT_EQ(shapes.size(), records.size());
  std::regex name("shape_(\\d+)_c(-?\\d+)");
  int nextNew = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]["shapeID"], static_cast<int>(i));
    int color = records[i]["colorID"];
    EXPECT_TRUE(color == -1 || (color >= 0 && color < static_cast<int>(palette.size()))) << i;
    std::smatch m;
    std::string n = shapes[i];
    ASSERT_TRUE(std::regex_match(n, m, name)) << n;
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i));
    EXPECT_EQ(std::stoi(m[2]), color);
    // Colour numbers appear in the order their colours are first met.
    if (color >= nextNew) {
      EXPECT_EQ(color, nextNew) << "shape " << i;
      nextNew = color + 1;
    }
  }
  EXPECT_EQ(nextNew, static_cast<int>(palette.size()));
  for (size_t a = 0; a < palette.size(); ++a)
    for (size_t b = a + 1; b < palette.size(); ++b) EXPECT_NE(ColorOf(palette[a]), ColorOf(palette[b]));
}

TEST_F(ColoringTest, OrdinaryArtworkBuildsConsistentTables) {
  ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  Json t = Tables();
  ExpectTableInvariants(t);
  EXPECT_EQ(t["shapes"].size(), 6u);
  EXPECT_EQ(Manager().shapeNameCount, 6);
  EXPECT_EQ(t["currentColor"], 0);  // the first unfinished colour is selected

  // Each palette entry is a source colour times 0.995, 1 or 1.005.
  const engine::Color sources[] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.4f, 0.8f}, {0.2f, 0.8f, 0.4f}};
  for (const Json& c : t["colorsList"]) {
    engine::Color p = ColorOf(c);
    bool matches = false;
    for (engine::Color s : sources)
      for (float f : {0.995f, 1.0f, 1.005f})
        matches |= std::fabs(p.r - s.r * f) < 1e-5f && std::fabs(p.g - s.g * f) < 1e-5f &&
                   std::fabs(p.b - s.b * f) < 1e-5f && p.a == 1.0f;
    EXPECT_TRUE(matches) << c;
  }

  // Labels name the shape before their marker; the black shape's label has no colour.
  const Json& numbers = t["numbers"];
  ASSERT_EQ(numbers.size(), 5u);
  std::map<std::string, int> nameToId;
  for (size_t i = 0; i < t["shapes"].size(); ++i) nameToId[t["shapes"][i]] = static_cast<int>(i);
  int blackShape = -1;
  for (const auto& ref : Manager().shapes)
    if (ref->baseColor == engine::Color::Black()) blackShape = ref->shapeID;
  ASSERT_GE(blackShape, 0);
  EXPECT_EQ(t["scObjects"][blackShape]["colorID"], -1);
  bool blackLabel = false;
  for (const Json& n : numbers) {
    int shape = n["shapeNameCount"];
    ASSERT_GE(shape, 0);
    EXPECT_EQ(n["baseColorID"], t["scObjects"][shape]["colorID"]);
    blackLabel |= shape == blackShape && n["baseColorID"] == -1;
    EXPECT_GE(n["size"][0].get<float>(), 0.7f);
  }
  EXPECT_TRUE(blackLabel);

  // Meshes hang under the container, colliders only where a shape can be numbered.
  for (const auto& ref : Manager().shapes) {
    bool hasCollider = ref->GetComponent<engine::MeshCollider>() != nullptr;
    EXPECT_EQ(hasCollider, ref->baseColorID >= 0) << ref->Object()->Name();
    EXPECT_TRUE(ref->Object()->IsChildOf(Manager().shapesContainer.Get()));
  }
  EXPECT_EQ(Manager().shapesContainer->LocalPosition(), engine::Vector3(-2.56f, 2.56f, 0));

  // The palette was built and the arrangement stored by the first listener.
  EXPECT_EQ(singleton_detail::FindInLoadedScenes<ColoringScreen>()->paletteSize,
            static_cast<int>(t["colorsList"].size()));
  EXPECT_FALSE(singleton_detail::FindInLoadedScenes<ColoringScreen>()->overlayShown);
  EXPECT_EQ(t["playerArtdata"]["randomizedOrderList"].size(), 5u);
  EXPECT_EQ(t["playerArtdata"]["randomizardColorList"].size(), 6u);

  // One second later the black shape fills by itself, which saves the record.
  EXPECT_FALSE(SVG::Utils::FileExist("ordinary.svg.tpx"));
  harness->RunFor(1.1);
  t = Tables();
  EXPECT_TRUE(t["scObjects"][blackShape]["done"]);
  EXPECT_EQ(t["playerArtdata"]["coloredShapes"], Json::array({blackShape}));
  EXPECT_EQ(t["allColoredShapes"], 1);
  EXPECT_TRUE(SVG::Utils::FileExist("ordinary.svg.tpx"));
}

TEST_F(ColoringTest, ReopeningKeepsNumbersPaletteAndColours) {
  ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  harness->RunFor(1.1);  // the automatic fill saves the arrangement
  Json first = Tables();
  ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  Json second = Tables();
  EXPECT_EQ(first["shapes"], second["shapes"]);
  EXPECT_EQ(first["colorsList"], second["colorsList"]);
  EXPECT_TRUE(Manager().previousColorVariantsAvailable);
  EXPECT_EQ(second["numbers"], first["numbers"]);
}

TEST_F(ColoringTest, LeavingBeforeAnySaveArrangesAnew) {
  ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  EXPECT_FALSE(SVG::Utils::FileExist("ordinary.svg.tpx"));
  ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  EXPECT_FALSE(Manager().previousColorVariantsAvailable);
  EXPECT_EQ(Manager().randomizedOrderList.size(), 5u);
}

TEST_F(ColoringTest, EqualColoursSplitIntoAtMostThreeVariants) {
  std::vector<std::string> fills;
  for (int i = 0; i < 60; ++i) fills.push_back("#808080");
  for (int i = 0; i < 60; ++i) fills.push_back("#FFFFFF");
  for (int i = 0; i < 60; ++i) fills.push_back("#000000");
  ASSERT_EQ(Open(Write("split.svg", Rects(fills))), SVGManager::LoadPhase::Ready);
  Json t = Tables();
  ExpectTableInvariants(t);
  std::set<float> greyFactors, whiteFactors;
  int whiteWithout = 0;
  // The layer is arranged at random, so each shape is told apart by its colour.
  for (const auto& ref : Manager().shapes) {
    SVGShape& s = *ref;
    bool black = s.baseColor.r < 0.1f, grey = !black && s.baseColor.r < 0.9f;
    if (black) {
      EXPECT_EQ(s.baseColorID, -1) << "black never gets a number";
      continue;
    }
    if (!grey && s.baseColorID == -1) {
      ++whiteWithout;  // the unchanged draw leaves plain white
      EXPECT_EQ(s.baseColor, engine::Color::White());
      continue;
    }
    ASSERT_GE(s.baseColorID, 0);
    float source = grey ? 128 / 255.0f : 1.0f;
    float factor = Manager().colorsList[s.baseColorID].r / source;
    (grey ? greyFactors : whiteFactors).insert(std::round(factor * 1000) / 1000);
  }
  EXPECT_EQ(greyFactors, (std::set<float>{0.995f, 1.0f, 1.005f}));
  EXPECT_EQ(whiteFactors, (std::set<float>{0.995f, 1.005f}));
  EXPECT_GT(whiteWithout, 0);
  EXPECT_EQ(t["colorsList"].size(), 5u);
}

TEST_F(ColoringTest, GradientsTakeTheMeanOfTheirStopsWithoutVariants) {
  ASSERT_EQ(Open(Fixture("gradients.svg")), SVGManager::LoadPhase::Ready);
  Json t = Tables();
  ExpectTableInvariants(t);
  ASSERT_EQ(Manager().shapes.size(), 4u);
  // The layer is arranged at random: find each gradient by its first stop.
  auto byFirstStop = [&](engine::Color first) -> SVGShape* {
    for (const auto& ref : Manager().shapes)
      if (ref->gradientdFill && ref->gradientdFill->stops.front().color == first) return ref.Get();
    return nullptr;
  };
  SVGShape* redBlue = byFirstStop({1, 0, 0, 1});
  SVGShape* blueRed = byFirstStop({0, 0, 1, 1});
  SVGShape* green = byFirstStop({0, 1, 0, 1});
  ASSERT_TRUE(redBlue && blueRed && green);
  // Red-to-blue and blue-to-red both average to (0.5, 0, 0.5): one number.
  EXPECT_EQ(redBlue->baseColorID, blueRed->baseColorID);
  EXPECT_EQ(Manager().colorsList[redBlue->baseColorID], engine::Color(0.5f, 0, 0.5f, 1));
  EXPECT_NEAR(Manager().colorsList[green->baseColorID].r, 1 / 3.0f, 1e-6f);
  EXPECT_EQ(Manager().colorsList.size(), 3u);
  std::vector<SVGShape*> shapes = {redBlue};
  // Only the solid shape drew a variant.
  EXPECT_EQ(Manager().randomizedColorList.size(), 1u);
  // Unfilled gradient shapes are drawn white until filled.
  const auto& colors = shapes[0]->GetComponent<engine::MeshFilter>()->SharedMesh()->Colors();
  ASSERT_FALSE(colors.empty());
  EXPECT_EQ(colors[0], engine::Color::White());
}

TEST_F(ColoringTest, SpecialArtworkLayersDependOnTheMode) {
  ASSERT_EQ(Open(Fixture("12_special.svg")), SVGManager::LoadPhase::Ready);
  EXPECT_TRUE(Manager().isSpecial);
  EXPECT_EQ(Manager().shapes.size(), 3u) << "numbered: colour layer is root child 1";
  engine::SpriteRenderer* picture = Manager().specialImageSprite.Get();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->Object()->ActiveSelf());
  ASSERT_NE(picture->GetSprite(), nullptr);
  EXPECT_NEAR(picture->GetSprite()->GetBounds().Size().x, 5.12f, 1e-4f);
  // Filling a shape of a special artwork hides it.
  SVGShape& shape = *Manager().shapes[0];
  Manager().currentColor = shape.baseColorID;
  EXPECT_TRUE(shape.FillIn());
  EXPECT_FALSE(shape.Object()->ActiveSelf());
  EXPECT_FALSE(shape.FillIn()) << "a filled shape is not filled again";

  ASSERT_EQ(Open(Fixture("12_special.svg"), eState::Freestyle), SVGManager::LoadPhase::Ready);
  EXPECT_EQ(Manager().shapes.size(), 1u) << "freestyle: colour layer is root child 0";
  EXPECT_FALSE(picture->Object()->ActiveSelf());
  EXPECT_TRUE(Manager().scObjects.empty());
  EXPECT_TRUE(Manager().colorsList.empty());
  EXPECT_EQ(Tables()["shapes"], Json::array({"shape_0"}));
}

// Progress that no longer fits its artwork (the artwork changed): its filled-shape
// numbers would name other shapes, so the artwork starts afresh and the old file stays
// beside it as NAME.old.
// A special artwork's picture is kept at most at the size it is shown: a 2048 x 2048
// picture is scaled to 1024 x 1024 before it becomes a texture, and still covers the
// drawing's 5.12 x 5.12 world units.
TEST_F(ColoringTest, SpecialArtworkPictureIsKeptAtMostAtItsShownSize) {
  std::ifstream in(Fixture("12_special.svg"));
  std::stringstream original;
  original << in.rdbuf();
  std::string svg = original.str();
  std::vector<uint8_t> rgba(2048u * 2048u * 4u, 200);
  std::vector<uint8_t> png = engine::ImageCodec::EncodePng(rgba, 2048, 2048, 4);
  size_t start = svg.find("base64,") + 7, end = svg.find('"', start);
  svg.replace(start, end - start, engine::Base64::Encode(png));
  engine::LogCapture log;
  ASSERT_EQ(Open(Write("big_special.svg", svg)), SVGManager::LoadPhase::Ready);
  engine::SpriteRenderer* picture = Manager().specialImageSprite.Get();
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetSprite(), nullptr);
  EXPECT_EQ(picture->GetSprite()->GetTexture()->Width(), 1024);
  EXPECT_EQ(picture->GetSprite()->GetTexture()->Height(), 1024);
  EXPECT_NEAR(picture->GetSprite()->GetBounds().Size().x, 5.12f, 1e-4f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Scaled picture"));
}

TEST_F(ColoringTest, StoredArrangementThatDoesNotFitStartsAfreshKeepingTheOldFile) {
  struct Case {
    const char* name;
    std::vector<int> order;
  } cases[] = {{"too short", {1, 0}}, {"past the children", {0, 1, 2, 3, 9}}, {"repeated", {0, 0, 1, 2, 3}}};
  for (const Case& k : cases) {
    PlayerArtworkData saved;
    saved.coloredShapes = {0};
    saved.randomizedOrderList = k.order;
    saved.randomizardColorList = {engine::Color::Magenta()};
    ASSERT_EQ(SVG::Utils::SerializeAndSave(saved, "ordinary.svg.tpx"), engine::FileError::None);
    std::string before = engine::AtomicFile::Read((dataDir / "ordinary.svg.tpx").string()).content;
    engine::LogCapture log;
    ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready) << k.name;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << k.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ordinary.svg.tpx.old")) << k.name;
    EXPECT_EQ(engine::AtomicFile::Read((dataDir / "ordinary.svg.tpx.old").string()).content, before) << k.name;
    EXPECT_FALSE(Manager().previousColorVariantsAvailable) << k.name;
    // Nothing is filled any more: arranged and coloured as on a first opening.
    EXPECT_TRUE(Manager().playerArtdata.coloredShapes.empty()) << k.name;
    EXPECT_EQ(Manager().randomizedOrderList.size(), 5u) << k.name;
    EXPECT_EQ(Manager().randomizedColorList.size(), 6u) << k.name;
    Json tables = Tables();
    for (const Json& record : tables["scObjects"]) EXPECT_FALSE(record["done"]) << k.name;
    ExpectTableInvariants(tables);
  }
}

// A record with fills but no stored arrangement (kept in document order): its colour
// variants are reused, so the list does not grow and the numbering stays.
TEST_F(ColoringTest, FillsWithoutAnArrangementKeepTheirColoursAtEveryOpening) {
  PlayerArtworkData saved;
  saved.coloredShapes = {1};
  ASSERT_EQ(SVG::Utils::SerializeAndSave(saved, "ordinary.svg.tpx"), engine::FileError::None);
  ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  Json first = Tables();
  size_t variants = Manager().randomizedColorList.size();
  ASSERT_GT(variants, 0u);
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening + 2));
    Manager().StoreRandomizedPaletteData();
    ASSERT_EQ(SVG::Utils::SerializeAndSave(Manager().playerArtdata, "ordinary.svg.tpx"), engine::FileError::None);
    ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
    EXPECT_EQ(Manager().randomizedColorList.size(), variants);
    EXPECT_EQ(Tables()["colorsList"], first["colorsList"]);
    EXPECT_EQ(Tables()["shapes"], first["shapes"]);
    EXPECT_TRUE(Tables()["scObjects"][1]["done"]);
  }
}

// Artworks refused by their own name ("." and "..") do not open and write nothing.
TEST_F(ColoringTest, ArtworkWithARefusedNameDoesNotOpen) {
  for (const char* address : {"https://127.0.0.1:1/catalogue/files/..", "https://127.0.0.1:1/catalogue/files/."}) {
    SCOPED_TRACE(address);
    auto wallpaper = std::make_shared<HDWallpaper>();
    wallpaper->wallpaper_image = address;
    engine::LogCapture log;
    GalleryManager::Instance()->SetState(eState::Basic);
    GalleryManager::Instance()->SetSVGString(wallpaper);  // on to the coloring part, which opens it
    harness->RunFor(4.0);  // longer than a download retry
    EXPECT_EQ(Manager().Phase(), SVGManager::LoadPhase::Failed);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Refusing unsafe file name"));
    Manager().OnBack();
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
      EXPECT_FALSE(entry.path().filename().string().ends_with(".tpx")) << entry.path();
  }
}

TEST_F(ColoringTest, FreestyleTakesTheFirstPaintedColour) {
  PlayerArtworkData saved;
  saved.coloredShapes = {2, 2};
  saved.freestyleColor = {"00FF00", "0000FF"};
  ASSERT_EQ(SVG::Utils::SerializeAndSave(saved, "gradients.svg_freestyle.tpx"), engine::FileError::None);
  ASSERT_EQ(Open(Fixture("gradients.svg"), eState::Freestyle), SVGManager::LoadPhase::Ready);
  // Gradient shapes and markers are not built: only the solid rect, as shape 0.
  ASSERT_EQ(Manager().shapes.size(), 1u);
  EXPECT_EQ(Tables()["shapes"], Json::array({"shape_0"}));

  ASSERT_EQ(SVG::Utils::SerializeAndSave(saved, "free.svg_freestyle.tpx"), engine::FileError::None);
  ASSERT_EQ(Open(Write("free.svg", Rects({"#111111", "#222222", "#333333"})), eState::Freestyle),
            SVGManager::LoadPhase::Ready);
  // The mesh stays white and the tint shows the restored colour (painting sets the tint).
  const auto& colors = Manager().shapes[2]->GetComponent<engine::MeshFilter>()->SharedMesh()->Colors();
  ASSERT_FALSE(colors.empty());
  EXPECT_EQ(colors[0], engine::Color::White());
  EXPECT_EQ(Manager().shapes[2]->origMaterial->MainColor(), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(Manager().shapes[2]->restoredColor, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(Manager().shapes[0]->origMaterial->MainColor(), engine::Color::White());
  EXPECT_TRUE(Manager().randomizedOrderList.empty()) << "freestyle keeps the document order";
}

TEST_F(ColoringTest, MarkerFirstAbandonsTheArtworkAndDeletesItsProgress) {
  PlayerArtworkData saved;
  saved.coloredShapes = {3};
  ASSERT_EQ(SVG::Utils::SerializeAndSave(saved, "marker_first.svg.tpx"), engine::FileError::None);
  int loaded = 0;
  engine::LogCapture log;
  std::string error = ColoringCommands::StartOpen(Fixture("marker_first.svg"), eState::Basic);
  ASSERT_EQ(error, "");
  engine::Subscription listen = Manager().OnShapesLoaded.Add([&] { ++loaded; });
  harness->RunFor(0.5);
  EXPECT_EQ(Manager().Phase(), SVGManager::LoadPhase::Failed);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(SVG::Utils::FileExist("marker_first.svg.tpx"));
  EXPECT_TRUE(Manager().shapes.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "abandoning"));
}

// An unreadable view box stops the build, and the screen says the picture could not be
// opened; a damaged progress file is kept aside as NAME.bad and the artwork opens afresh.
TEST_F(ColoringTest, UnreadableViewBoxStopsTheBuildAndADamagedProgressFileIsSetAside) {
  engine::LogCapture log;
  EXPECT_EQ(Open(Fixture("no_viewbox.svg")), SVGManager::LoadPhase::Failed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no readable view box"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  ColoringScreen* screen = singleton_detail::FindInLoadedScenes<ColoringScreen>();
  EXPECT_TRUE(screen->overlayShown);
  EXPECT_TRUE(screen->openFailedShown);
  EXPECT_EQ(screen->loadingText->GetText(), "This picture could not be opened");
  EXPECT_FALSE(Manager().FailureReason().empty());
  EXPECT_EQ(screen->failureText->GetText(), Manager().FailureReason());
  EXPECT_TRUE(screen->backToGalleryBtn->Object()->ActiveInHierarchy());

  log.Clear();
  std::ofstream(dataDir / "ordinary.svg.tpx") << "not a progress file";
  EXPECT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  EXPECT_FALSE(Manager().shapes.empty());
  EXPECT_TRUE(Manager().playerArtdata.coloredShapes.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot be read"));
  std::ifstream kept(dataDir / "ordinary.svg.tpx.bad");
  std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(keptText, "not a progress file");
  EXPECT_FALSE(screen->openFailedShown);
  EXPECT_EQ(screen->lastTapContext, "Your progress on this picture could not be read; it starts afresh.");
}

TEST_F(ColoringTest, ColliderOutOfReachIsReportedAndMirrored) {
  ASSERT_EQ(Open(Fixture("ordinary.svg")), SVGManager::LoadPhase::Ready);
  auto withCollider = std::find_if(Manager().shapes.begin(), Manager().shapes.end(), [](const auto& ref) {
    return ref->template GetComponent<engine::MeshCollider>() != nullptr;
  });
  ASSERT_NE(withCollider, Manager().shapes.end());
  SVGShape& shape = **withCollider;
  engine::LogCapture log;
  shape.CheckMeshCollider();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "reachable from the camera in the picture's plane";
  engine::Camera::Main()->Object()->SetPosition({0, 0, -40});  // beyond the 12-unit reach
  shape.CheckMeshCollider();
  EXPECT_TRUE(log.Contains("Broken collider||" + shape.Object()->Name()));
  EXPECT_EQ(shape.Object()->LocalScale(), engine::Vector3(1, 1, -1));
}

}  // namespace
