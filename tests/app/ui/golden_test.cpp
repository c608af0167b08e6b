// Golden pictures of the interface: a popup and a screen drawn headless at 360 x 640
// (the 1080 x 1920 layout at a third of its size), compared with tests/app/ui/golden/.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/ui-kit/PopupManager.h"
#include "app/ui-kit/UIFactory.h"
#include "app/UIPrefabs.h"
#include "engine/render/image_codec.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_generator.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

namespace {
::testing::AssertionResult MatchesGolden(const Texture2D& actual, const std::string& name) {
  namespace fs = std::filesystem;
  // The expected picture is read from the source tree; ordinary runs write only below the build
  // tree.
  fs::path golden = fs::path(NUMBRUSH_SOURCE_DIR) / "tests/app/ui/golden" / (name + ".png");
  fs::path outDir = fs::path(NUMBRUSH_BINARY_DIR) / "ui_test_output";
  fs::create_directories(outDir);
  std::vector<uint8_t> png = actual.EncodeToPNG();
  const char* update = std::getenv("NUMBRUSH_UPDATE_GOLDEN");
  // With the variable set to exactly "1" the new picture overwrites the golden one and is then
  // read back and compared with itself. Otherwise it goes to the output folder before any check,
  // so a failure leaves a picture to look at.
  fs::path writeTo = update && std::string(update) == "1" ? golden : outDir / (name + ".png");
  std::ofstream(writeTo, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  std::ifstream in(golden, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden picture " << golden;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ImageDecodeResult g = ImageCodec::Decode(bytes);
  // Equal sizes are required before the loops, which index both pixel buffers by the golden
  // picture's width and height.
  if (!g.Ok() || g.image.width != actual.Width() || g.image.height != actual.Height())
    return ::testing::AssertionFailure() << "golden " << name << " unreadable or of another size";
  int differing = 0, bpp = actual.BytesPerPixel();
  for (int y = 0; y < g.image.height; ++y)
    for (int x = 0; x < g.image.width; ++x) {
      // The two buffers store their rows in opposite vertical order, so the row is mirrored here.
      // At 360 x 640 with 3 bytes per pixel, golden row 0 is compared with row 639, which starts
      // at byte 639 * 360 * 3 = 690120.
      const uint8_t* a = actual.RawPixels().data() + (size_t(g.image.height - 1 - y) * actual.Width() + x) * bpp;
      const uint8_t* p = g.image.pixels.data() + (size_t(y) * g.image.width + x) * g.image.channels;
      // The bytes promote to int, so the differences can be negative before abs. Only the first
      // three channels count. For example (100, 50, 20) against (110, 50, 40) gives 20, which is
      // over the limit, while a difference of exactly 16 still passes.
      int worst = std::max({std::abs(a[0] - p[0]), std::abs(a[1] - p[1]), std::abs(a[2] - p[2])});
      if (worst > 16) ++differing;
    }
  double share = double(differing) / (double(g.image.width) * g.image.height);
  // At 360 x 640 there are 230400 pixels, so 1152 differing ones are exactly 0.005 and pass, and
  // 1153 fail.
  if (share > 0.005) return ::testing::AssertionFailure() << name << ": " << share * 100 << "% of pixels differ";
  return ::testing::AssertionSuccess();
}
}  // namespace

// Fixture for drawing the interface without a window. SetUp prepares the screen size, renderer and
// prefabs, a test builds its objects, and Capture turns them into a texture for MatchesGolden.
class UIGolden : public UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    // Has to agree with the texture size in Capture and with the size of the stored pictures.
    Screen::SetSize(360, 640);
    render = RenderSystem::CreateHeadless();
    // Skipping returns from SetUp and the test body does not run, but TearDown still does, with
    // render empty.
    if (!render) GTEST_SKIP() << "no headless OpenGL (EGL + Mesa); run scripts/setup.sh";
    if (!Font::Default()) GTEST_SKIP() << "no system font";
    UIPrefabs::Register();
  }
  void TearDown() override {
    // The renderer is released before the base fixture takes down the rest.
    render.reset();
    UITest::TearDown();
  }
  std::shared_ptr<Texture2D> Capture() {
    // Frames have to run first so that newly made objects are laid out before the picture is
    // taken.
    harness->RunFrames(2);
    auto picture = Texture2D::Create(360, 640, TextureFormat::RGB24);
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(render->CaptureScreen(*picture));
    return picture;
  }
  // A screen in the app's style: a backdrop, a header, cards and a button.
  void BuildScreen() {
    GameObject* canvas = MakeCanvas("Screen");
    UIFactory::Image("Backdrop", canvas, UIFactory::Backdrop())->GetRectTransform()->Stretch();
    auto* header = UIFactory::Label("Title", canvas, "My Works", UIFactory::kTitleSize, UIFactory::Ink(), true);
    header->GetRectTransform()->Place({0.5f, 1}, {1000, 120}, {0, -140});
    for (int i = 0; i < 4; ++i) {
      std::string name = "Card" + std::to_string(i);
      auto* card = UIFactory::RoundedPanel(name, canvas, UIFactory::Panel(), UIFactory::kPanelRadius, true);
      // Fills a two by two grid: cards 0 and 1 get (-250, 300) and (250, 300), cards 2 and 3 get
      // (-250, -180) and (250, -180).
      Vector2 pos{i % 2 == 0 ? -250.0f : 250.0f, i < 2 ? 300.0f : -180.0f};
      card->GetRectTransform()->Place({0.5f, 0.5f}, {440, 440}, pos);
      // The shadow is a sibling of the card, found by name through their parent, so placing the
      // card doesn't move it. It is 60 wider and 70 taller than the card and sits 14 lower.
      card->Object()->Parent()->FindChild(name + "Shadow")->GetComponent<RectTransform>()->Place(
          {0.5f, 0.5f}, {500, 510}, {pos.x, pos.y - 14});
    }
    GameObject* button = UIFactory::Button("Continue", canvas, "Continue", UIFactory::Accent());
    RectTransform::Of(button)->Place({0.5f, 0}, {640, 150}, {0, 160});
  }
  std::unique_ptr<RenderSystem> render;
};

TEST_F(UIGolden, Screen) {
  BuildScreen();
  EXPECT_TRUE(MatchesGolden(*Capture(), "screen"));
}

TEST_F(UIGolden, Popup) {
  // The screen is built first so that the picture also covers how the popup looks over content.
  BuildScreen();
  auto manager = std::make_shared<PopupManager>();
  Popup popup;
  popup.title = "Alert!";
  popup.signType = SignType::Caution;
  popup.message = "Do you want to reset all the colored artwork? This cannot be undone.";
  popup.AddAction({"Yes", ColorCode::CC_RED, ActionType::Yes, nullptr});
  popup.AddAction({"Cancel", ColorCode::CC_GREEN, ActionType::No, nullptr});
  manager->Show(popup, true);
  harness->RunFor(0.4);  // past the entrance
  EXPECT_TRUE(MatchesGolden(*Capture(), "popup"));
}

// Labels in scripts that need shaping: Arabic joined and right to left, Devanagari with
// its conjuncts and vowel signs, Japanese from a CJK fallback face; each as a title over
// a wrapped line, so line breaks in each script show too.
TEST_F(UIGolden, ScriptLabels) {
  struct Case {
    const char* golden;
    const char* title;
    const char* line;
  };
  const Case cases[] = {
      {"label_arabic", "حيوانات الغابة", "لوّن الصورة رقمًا برقم حتى تكتمل"},
      {"label_devanagari", "जंगल के जानवर", "चित्र को अंक दर अंक रंगें जब तक वह पूरा न हो"},
      {"label_cjk", "森の動物たち", "番号ごとに色を塗って絵を完成させましょう"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    GameObject* canvas = MakeCanvas(c.golden);
    UIFactory::Image("Backdrop", canvas, UIFactory::Backdrop())->GetRectTransform()->Stretch();
    auto* title = UIFactory::Label("Title", canvas, c.title, UIFactory::kTitleSize, UIFactory::Ink(), true);
    title->GetRectTransform()->Place({0.5f, 1}, {1000, 140}, {0, -200});
    auto* line = UIFactory::Label("Line", canvas, c.line, UIFactory::kTitleSize, UIFactory::Ink(), false);
    line->SetWrap(true);
    line->GetRectTransform()->Place({0.5f, 0.5f}, {700, 600}, {0, 0});
    // Fatal, because the loop below dereferences this font.
    ASSERT_NE(title->GetFont(), nullptr);
    // Looks up a face for each code point of both strings except the space. One that can't be
    // drawn skips the rest of the test, including later cases, though cases already compared keep
    // their results.
    for (char32_t code : TextGenerator::DecodeUtf8(std::string(c.title) + c.line))
      if (code != U' ' && !title->GetFont()->FaceHas(title->GetFont()->FaceFor(code), code))
        GTEST_SKIP() << "no installed face draws U+" << std::hex << static_cast<unsigned>(code)
                     << " (install the fonts of scripts/packages/text.txt)";
    EXPECT_TRUE(MatchesGolden(*Capture(), c.golden));
    // The canvas is destroyed and a frame run so that this case's labels don't show in the next
    // case's picture.
    GameObject::Destroy(canvas);
    harness->RunFrames(1);
  }
}

}  // namespace ui_test
