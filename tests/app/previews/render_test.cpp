// Progress pictures rendered off screen: the stage's numbering and colours against
// golden pictures, the files and cache names of the capture, and the main camera's view.
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_layers.h"
#include "tests/app/previews/preview_fixture.h"

namespace previews_test {
namespace {

class RenderTest : public PreviewTest {
 protected:
  // Renders name through ReCreateImageFull (the record listed among the latest) and
  // returns the announced picture.
  std::shared_ptr<engine::Texture2D> Render(const std::string& name, const std::string& fixture) {
    HDWallpaperPtr record = Record(name);
    gallery->recentBasicArts.push_back(record);
    StoreSvg(name, fixture);
    EXPECT_TRUE(gallery->ReCreateImageFull(*record));
    EXPECT_TRUE(RunUntilAnnounced(name));
    return Announced(name);
  }
};

struct GoldenCase {
  const char* golden;
  const char* fixture;
  const char* name;
  eState mode;
  std::vector<int> colored;
  std::vector<std::string> painted;
};

TEST_F(RenderTest, StageNumberingAndColoursMatchTheGoldenPictures) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  // Numbered: markers take no number, the gradient does (shape 2); without progress
  // every shape is white under its line art. Freestyle: the gradient takes no number,
  // so the green square is shape 2. Special: filled shapes let the picture show.
  const GoldenCase cases[] = {
      {"numbered_none", "squares.svg", "sq.svg", eState::Basic, {}, {}},
      {"numbered_progress", "squares.svg", "sq.svg", eState::Basic, {0, 2}, {}},
      {"freestyle_progress", "squares.svg", "sq.svg", eState::Freestyle, {2, 0}, {"FFAA00", "8000FF"}},
      {"special_progress", "squares_special.svg", "sq_special.svg", eState::Basic, {1, 2}, {}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    events.clear();
    gallery->SetState(c.mode);
    bool freestyle = c.mode == eState::Freestyle;
    if (!c.colored.empty()) {
      PlayerArtworkData data;
      data.coloredShapes = c.colored;
      data.freestyleColor = c.painted;
      SaveProgress(c.name, data, freestyle);
    } else {
      SVG::Utils::DeleteSave(HdWallpaperExtension::PlayerName(c.name, freestyle));
    }
    std::shared_ptr<engine::Texture2D> picture = Render(c.name, c.fixture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), GalleryManager::textureSize);
    EXPECT_EQ(picture->Format(), engine::TextureFormat::RGB24);
    EXPECT_TRUE(MatchesGolden(*picture, c.golden));
    gallery->recentBasicArts.clear();
  }
}

// The line art of the artwork drawn last is kept for its next picture (the cases above
// draw sq.svg three times): a new text under the same name is drawn from the new text.
TEST_F(RenderTest, TheLineArtFollowsTheArtworksText) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  std::string black = FixtureText("squares.svg"), red = black;
  red.replace(red.find("stroke=\"#000000\""), 16, "stroke=\"#FF0000\"");
  HDWallpaperPtr record = Record("sq.svg");
  gallery->recentBasicArts.push_back(record);
  // The left edge of the top-left square (rows are stored bottom first).
  for (const std::string* text : {&black, &red, &black}) {
    events.clear();
    EXPECT_EQ(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath("sq.svg", false), *text), engine::FileError::None);
    ASSERT_TRUE(gallery->ReCreateImageFull(*record));
    ASSERT_TRUE(RunUntilAnnounced("sq.svg"));
    std::shared_ptr<engine::Texture2D> picture = Announced("sq.svg");
    engine::Color edge = picture->GetPixel(8, 192);
    SCOPED_TRACE(text == &red ? "red lines" : "black lines");
    EXPECT_LT(edge.g, 0.3f);
    EXPECT_EQ(edge.r > 0.7f, text == &red);
    if (text != &red) {
      EXPECT_TRUE(MatchesGolden(*picture, "numbered_none"));
    }
  }
}

TEST_F(RenderTest, CaptureWritesTheModesFileAndCacheName) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  for (eState mode : {eState::Basic, eState::Freestyle}) {
    events.clear();
    gallery->SetState(mode);
    ASSERT_TRUE(Render("sq.svg", "squares.svg"));
    bool freestyle = mode == eState::Freestyle;
    std::string file = freestyle ? "sq.svg_freestyle.png" : "sq.svg.png";
    EXPECT_TRUE(std::filesystem::exists(dataDir / file)) << file;
    EXPECT_TRUE(gallery->catchedSprite.Find(freestyle ? "sq.svg_freestyle" : "sq.svg"));
    gallery->recentBasicArts.clear();
  }
  // The stage is gone after the capture and the camera is off again.
  harness->RunFrames(2);
  EXPECT_FALSE(gallery->imageParent.Get());
  for (engine::Camera* camera : engine::Camera::AllCameras())
    EXPECT_TRUE(camera->TargetTexture() == nullptr) << "a preview camera is still on";
}

TEST_F(RenderTest, BuildsAskedForInOneFrameEachGetTheirOwnPicture) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  // a.svg has its top-left square filled (red), b.svg its top-right one (blue).
  PlayerArtworkData a, b;
  a.coloredShapes = {0};
  b.coloredShapes = {1};
  SaveProgress("a.svg", a);
  SaveProgress("b.svg", b);
  for (const char* name : {"a.svg", "b.svg"}) {
    gallery->recentBasicArts.push_back(Record(name));
    StoreSvg(name, "squares.svg");
  }
  ASSERT_TRUE(gallery->ReCreateImageFull(*gallery->recentBasicArts[0]));
  ASSERT_TRUE(gallery->ReCreateImageFull(*gallery->recentBasicArts[1]));
  ASSERT_TRUE(RunUntilAnnounced("b.svg"));
  std::shared_ptr<engine::Texture2D> pictureA = Announced("a.svg"), pictureB = Announced("b.svg");
  ASSERT_TRUE(pictureA && pictureB);
  // Rows are stored bottom first: the top squares lie around y = 192.
  engine::Color aLeft = pictureA->GetPixel(64, 192), aRight = pictureA->GetPixel(192, 192);
  engine::Color bLeft = pictureB->GetPixel(64, 192), bRight = pictureB->GetPixel(192, 192);
  EXPECT_GT(aLeft.r, 0.7f);
  EXPECT_LT(aLeft.b, 0.3f);
  EXPECT_GT(aRight.b, 0.9f);
  EXPECT_GT(aRight.r, 0.9f);  // white
  EXPECT_GT(bLeft.r, 0.9f);
  EXPECT_GT(bLeft.g, 0.9f);  // white
  EXPECT_GT(bRight.b, 0.7f);
  EXPECT_LT(bRight.r, 0.3f);
}

TEST_F(RenderTest, ClearingTheOrderDuringACaptureEndsItQuietly) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  gallery->recentBasicArts.push_back(Record("a.svg"));
  gallery->recentBasicArts.push_back(Record("b.svg"));
  StoreSvg("a.svg", "squares.svg");
  StoreSvg("b.svg", "squares.svg");
  ASSERT_TRUE(gallery->ReCreateImageFull(*gallery->recentBasicArts[0]));
  gallery->ClearPreviewOrder();  // opening an artwork: the stage goes
  harness->RunFrames(3);
  EXPECT_FALSE(Announced("a.svg"));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "a.svg.png"));
  // The camera is free again for the next picture.
  ASSERT_TRUE(gallery->ReCreateImageFull(*gallery->recentBasicArts[1]));
  EXPECT_TRUE(RunUntilAnnounced("b.svg"));
}

TEST_F(RenderTest, TheMainCameraNeverDrawsTheStage) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  // A screen camera looking right at the stage.
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetPosition({12.56f, 2.56f, -10});
  auto* main = cameraObject->AddComponent<engine::Camera>();
  main->orthographicSize = 3;
  main->backgroundColor = engine::Color(0, 0, 0, 1);
  gallery->recentBasicArts.push_back(Record("sq.svg"));
  StoreSvg("sq.svg", "squares.svg");
  ASSERT_TRUE(gallery->ReCreateImageFull(*gallery->recentBasicArts[0]));
  ASSERT_TRUE(gallery->imageParent.Get());
  EXPECT_EQ(gallery->imageParent.Get()->layer, engine::RenderLayers::OffScreen);
  render->RequestScreen();
  harness->Step();  // the capture frame: the stage exists and the preview camera draws
  engine::Texture2D screen(1, 1);
  ASSERT_TRUE(render->CaptureScreen(screen));
  for (int y = 0; y < screen.Height(); y += 7)
    for (int x = 0; x < screen.Width(); x += 7) ASSERT_LT(screen.GetPixel(x, y).r, 0.05f) << x << "," << y;
  EXPECT_TRUE(RunUntilAnnounced("sq.svg"));
}

}  // namespace
}  // namespace previews_test
