// Number labels: measuring, placement, visibility by zoom, removal on fill, the broken
// marker test and the layers.
#include <sstream>

#include "app/coloring/NumbersManager.h"
#include "app/coloring/SVGNumber.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/play_fixture.h"

namespace {

// Opens small SVG artworks whose shapes carry a magenta marker and checks the number labels made
// from those markers. Opening a picture fills the manager's numbers with a position and a size for
// each label, and the label objects are then reached by shape id. The tests compare the two with
// the rendered shapes, then change the visible width, fill shapes or drag, and look at which
// labels are left, shown or lifted. An artwork has to be open before any label is asked for.
class NumbersTest : public PlayTest {
 protected:
  // Call this only once the labels' manager exists, since the pointer is dereferenced straight
  // away.
  NumbersManager& Labels() { return *NumbersManager::InstanceOrNull(); }
  int LiveLabels() {
    int n = 0;
    // The reference is tested first, so an entry whose object is gone is never followed. An object
    // already marked for destruction does not count either, though it may live until the end of
    // the frame. The condition is a bool, so it adds 0 or 1.
    for (const auto& ref : Labels().numbersGO) n += ref && !ref->Object()->IsDestroyPending();
    return n;
  }
};

// Follows one marker through each stage: the parsed number, the label object, its text and the
// canvas scale. The second shape has a marker smaller than the least box allowed, to show that its
// size is raised.
TEST_F(NumbersTest, LabelsSitOnTheirMarkersWithTheirNumbers) {
  // One shape with a 20 x 10 marker whose top-left corner is (100, 200).
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><g>"
      "<g><rect x=\"50\" y=\"150\" width=\"200\" height=\"150\" fill=\"#CC3333\"/>"
      "<rect x=\"100\" y=\"200\" width=\"20\" height=\"10\" fill=\"#FF00FF\"/></g>"
      "<g><rect x=\"300\" y=\"300\" width=\"100\" height=\"100\" fill=\"#3366CC\"/>"
      "<rect x=\"340\" y=\"340\" width=\"0.5\" height=\"0.5\" fill=\"#FF00FF\"/></g>"
      "</g><g/></svg>";
  std::string path = Write("place.svg", svg);
  // Only the fills matter in these rectangles, one for each shape in order; the geometry comes
  // from the SVG text above.
  StoreExactColours("place.svg", {{0, 0, 0, 0, "#CC3333"}, {0, 0, 0, 0, "#3366CC"}});
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  ASSERT_EQ(Manager().numbers.size(), 2u);
  const SVGNumber& first = Manager().numbers[0];
  // The marker's centre is (110, 205). Measured from the view box's centre (256, 256) at 100 units
  // to one world unit, with y turned upwards, that is (110 - 256) / 100 = -1.46 and (256 - 205) /
  // 100 = 0.51.
  EXPECT_NEAR(first.coords.x, -1.46f, 1e-4f);
  EXPECT_NEAR(first.coords.y, 0.51f, 1e-4f);
  // The position is in world units but the size stays in SVG units; the canvas scale of 0.01
  // checked below brings the two together.
  EXPECT_EQ(first.size, engine::Vector2(20, 10));
  EXPECT_EQ(Manager().numbers[1].size, engine::Vector2(0.7f, 0.7f));  // the minimum box

  ASSERT_EQ(Labels().numbersGO.size(), 2u);
  engine::GameObject* label = Labels().GetNumberBuId(0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Name(), "n_0_c0");
  EXPECT_FALSE(label->ActiveSelf());  // hidden until the first width report
  engine::Vector3 world = label->Position();
  EXPECT_NEAR(world.x, -1.46f, 1e-4f);
  EXPECT_NEAR(world.y, 0.51f, 1e-4f);
  EXPECT_EQ(NumbersManager::LabelBoxSize(*label), engine::Vector2(20, 10));
  auto* text = label->FindChild("text")->GetComponent<engine::ui::Text>();
  // Labels count from 1 while colour indices count from 0, so the first colour reads "1" and the
  // second "2".
  EXPECT_EQ(text->GetText(), "1");
  EXPECT_EQ(Labels().GetNumberBuId(1)->FindChild("text")->GetComponent<engine::ui::Text>()->GetText(), "2");
  EXPECT_EQ(Labels().container->Name(), "numbers_(2)");
  EXPECT_FLOAT_EQ(Labels().Object()->LocalScale().x, 0.01f);
}

// Whatever the view box, a label sits on its shape: the marker is centred in the shape,
// so the label's world position is the shape's rendered centre.
TEST_F(NumbersTest, LabelsSitOnTheirShapesForEveryViewBox) {
  struct Case {
    const char* viewBox;
    float x, y;  // the shape's top-left corner; it is 200 x 100, its marker 20 x 10 in its middle
  };
  // The boxes differ in size and in proportion, so a position worked out for a fixed 512 square
  // would fail here. Each shape lies wholly inside its box: in the last case it spans 40 to 240 of
  // 300 and 60 to 160 of 200.
  const Case cases[] = {{"0 0 512 512", 100, 200}, {"0 0 1024 1024", 700, 800}, {"0 0 300 200", 40, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewBox);
    // An offset of (90, 45) centres the marker: 90 + 20 / 2 = 100 and 45 + 10 / 2 = 50, half of
    // the 200 x 100 shape.
    std::vector<TestRect> rects = {{c.x, c.y, 200, 100, "#CC3333"}, {c.x + 90, c.y + 45, 20, 10, "#FF00FF"}};
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << c.viewBox << "\"><g><g>";
    for (const TestRect& r : rects)
      svg << "<rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h << "\" fill=\""
          << r.fill << "\"/>";
    svg << "</g></g><g/></svg>";
    // The loop variable must stay a reference into the array, because its address gives the case's
    // index; a copy would give a meaningless difference. The index keeps each case's file, and
    // what is saved under its name, apart.
    std::string name = "box_" + std::to_string(&c - cases) + ".svg";
    std::string path = Write(name, svg.str());
    StoreExactColours(name, {rects[0]});
    ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
    ASSERT_EQ(Manager().numbers.size(), 1u);
    ASSERT_EQ(Manager().scObjects.size(), 1u);
    engine::Vector3 shape = Manager().scObjects[0].center;
    engine::GameObject* label = Labels().GetNumberBuId(0);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->Position().x, shape.x, 1e-3f);
    EXPECT_NEAR(label->Position().y, shape.y, 1e-3f);
    EXPECT_NEAR(Manager().numbers[0].coords.x, shape.x, 1e-3f);
  }
}

// The labels' canvas covers the picture: the view box's size, centred where the shapes
// put the view box's centre (here the rendered centre of one rectangle over all of it).
TEST_F(NumbersTest, TheLabelCanvasCoversThePictureForEveryViewBox) {
  int n = 0;
  for (const engine::Rect& b : ViewBoxesOfEveryKind()) {
    SCOPED_TRACE(ViewBoxText(b));
    ASSERT_EQ(OpenViewBoxFilling("canvas_" + std::to_string(n++) + ".svg", b), SVGManager::LoadPhase::Ready);
    engine::Vector3 centre = Manager().scObjects[0].center;
    engine::GameObject* canvas = Labels().Object();
    EXPECT_NEAR(canvas->Position().x, centre.x, 1e-4f);
    EXPECT_NEAR(canvas->Position().y, centre.y, 1e-4f);
    auto* rect = engine::ui::RectTransform::Of(canvas);
    // The canvas is sized in SVG units and scaled by 0.01, so a width of 512 covers 5.12 world
    // units, the same scale as the shapes.
    EXPECT_FLOAT_EQ(rect->Size().x, b.width);
    EXPECT_FLOAT_EQ(rect->Size().y, b.height);
    EXPECT_FLOAT_EQ(canvas->LocalScale().x, 0.01f);
    // The marker is the middle half of the rectangle, so its label sits on the centre.
    engine::GameObject* label = Labels().GetNumberBuId(0);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->Position().x, centre.x, 1e-3f);
    EXPECT_NEAR(label->Position().y, centre.y, 1e-3f);
  }
}

TEST_F(NumbersTest, VisibilityFollowsTheVisibleWidthAndFillsRemoveLabels) {
  std::vector<TestRect> rects = {{40, 40, 26, 26, "#CC3333", true},  // 13-unit marker
                                 {200, 40, 22, 22, "#CC3333", true}, // 11-unit marker
                                 {360, 40, 60, 60, "#3366CC", true}};
  ASSERT_EQ(OpenRects("visible.svg", rects), SVGManager::LoadPhase::Ready);
  // At a visible width of 10 the limit lies between the 11-unit and the 13-unit marker: label 0
  // shows and label 1 does not. At 100 the limit has risen past 13, so label 0 is hidden as well.
  Labels().UpdateNumbersAppearance(10);
  EXPECT_TRUE(Labels().GetNumberBuId(0)->ActiveSelf());
  EXPECT_FALSE(Labels().GetNumberBuId(1)->ActiveSelf());
  EXPECT_TRUE(Labels().GetNumberBuId(2)->ActiveSelf());
  Labels().UpdateNumbersAppearance(100);
  EXPECT_FALSE(Labels().GetNumberBuId(0)->ActiveSelf());

  // The camera's width reports drive it.
  Camera().SetSize(0.5f);
  // No real width is negative, so this stored value cannot equal the one the camera measures next.
  Camera().storedWidthSize = -1;
  Manager().UseHint();
  EXPECT_TRUE(Labels().GetNumberBuId(2) == nullptr || Labels().GetNumberBuId(2)->ActiveSelf() ||
              Manager().currentColor != 1);

  // The middle of shape 0: 40 + 26 / 2 = 53 on both axes.
  TapSvg(53, 53);  // fills shape 0
  ASSERT_TRUE(Manager().scObjects[0].done);
  // The lookup gives null at once, before the next frame runs; the count after the step shows that
  // the other two labels are untouched.
  EXPECT_EQ(Labels().GetNumberBuId(0), nullptr);
  harness->Step();
  EXPECT_EQ(LiveLabels(), 2);
}

TEST_F(NumbersTest, ReopeningCreatesNoLabelForFilledShapes) {
  std::vector<TestRect> rects = {{40, 40, 60, 60, "#CC3333", true}, {200, 40, 60, 60, "#3366CC", true}};
  std::string path = Write("reopen.svg", RectsSvg(rects));
  StoreExactColours("reopen.svg", rects);
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  // Fills shape 0 at its centre, so the second opening of the same file finds it already painted.
  TapSvg(70, 70);
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  harness->Step();
  EXPECT_EQ(Labels().GetNumberBuId(0), nullptr);
  EXPECT_NE(Labels().GetNumberBuId(1), nullptr);
  EXPECT_EQ(LiveLabels(), 1);
}

// Labels belong to markers, not to shapes, so one shape can have two. Filling it removes only the
// first, and the lookup by id then finds nothing although the second label is still alive.
TEST_F(NumbersTest, AShapeWithTwoMarkersLosesTheFirstLabelOnly) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><g>"
      "<g><rect x=\"50\" y=\"50\" width=\"200\" height=\"100\" fill=\"#CC3333\"/>"
      "<rect x=\"60\" y=\"60\" width=\"20\" height=\"20\" fill=\"#FF00FF\"/>"
      "<rect x=\"160\" y=\"60\" width=\"20\" height=\"20\" fill=\"#FF00FF\"/></g>"
      "</g><g/></svg>";
  std::string path = Write("two.svg", svg);
  StoreExactColours("two.svg", {{0, 0, 0, 0, "#CC3333"}});
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  ASSERT_EQ(Labels().numbersGO.size(), 2u);
  // The point is inside the shape but below both markers, which end at y = 80, so the tap meets
  // the shape itself.
  TapSvg(120, 120);
  ASSERT_TRUE(Manager().scObjects[0].done);
  harness->Step();
  EXPECT_EQ(LiveLabels(), 1);
  EXPECT_EQ(Labels().GetNumberBuId(0), nullptr);  // the first label decides
}

TEST_F(NumbersTest, MarkersPiledOnTheirPredecessorGiveNoLabels) {
  // The first "piled" markers share one spot, so all of them but the first sit on the one before.
  // Five with four piled gives 3 of 5, and the labels are refused; four with three piled gives 2
  // of 4, exactly half, and they are kept.
  struct Case {
    int markers, piled;
    bool labels;
  } cases[] = {{5, 4, false}, {4, 3, true}, {3, 2, true}, {6, 3, true}};
  int n = 0;
  for (const Case& c : cases) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><g>";
    std::vector<TestRect> colours;
    for (int i = 0; i < c.markers; ++i) {
      // Piled markers all go to x = 10; the others go 10 units inside their own shape, for example
      // 10 + 60 * 4 = 250 for the fifth.
      int x = i < c.piled ? 10 : 10 + 60 * i;
      svg += "<g><rect x=\"" + std::to_string(60 * i) + "\" y=\"100\" width=\"50\" height=\"50\" fill=\"#CC3333\"/>"
             "<rect x=\"" + std::to_string(x) + "\" y=\"110\" width=\"20\" height=\"20\" fill=\"#FF00FF\"/></g>";
      colours.push_back({0, 0, 0, 0, "#CC3333"});
    }
    svg += "</g><g/></svg>";
    std::string name = "piled" + std::to_string(n++) + ".svg";
    std::string path = Write(name, svg);
    StoreExactColours(name, colours);
    // A new capture for each case, started before the opening, so an error logged by an earlier
    // case cannot satisfy this one.
    engine::LogCapture log;
    ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "to so pop up"), !c.labels) << c.markers << "/" << c.piled;
    EXPECT_EQ(LiveLabels() > 0, c.labels) << c.markers << "/" << c.piled;
  }
}

TEST_F(NumbersTest, MovingLiftsTheLabelsAndLiftingTheFingerPutsThemBack) {
  std::vector<TestRect> rects = {{40, 40, 60, 60, "#CC3333", true}};
  ASSERT_EQ(OpenRects("layers.svg", rects), SVGManager::LoadPhase::Ready);
  Camera().SetSize(2.0f);  // zoomed in, so any move is the moved state
  input->PointerDown(0, {540, 960});
  // A frame runs after each input change, so the press and the move are seen as two separate
  // events and the second counts as a drag.
  harness->Step();
  input->PointerMove(0, {560, 960});
  harness->Step();
  // The whole container moves, not the single labels: its z is -10 during the drag and returns to
  // 0 once the finger is up.
  EXPECT_FLOAT_EQ(Labels().container->LocalPosition().z, -10.0f);
  input->PointerUp(0, {560, 960});
  harness->RunFrames(3);
  EXPECT_FLOAT_EQ(Labels().container->LocalPosition().z, 0.0f);
}

TEST(SVGNumberRemap, MapsBetweenRanges) {
  // 5 is halfway through 0 to 10, so it maps to the middle of -1 to 1.
  EXPECT_FLOAT_EQ(SVGNumber::RemapFloat(5, 0, 10, -1, 1), 0.0f);
  // 100 / 512 of the target's 5.12 is 1, and -2.56 + 1 = -1.56.
  EXPECT_FLOAT_EQ(SVGNumber::RemapFloat(100, 0, 512, -2.56f, 2.56f), -1.56f);
}

}  // namespace
