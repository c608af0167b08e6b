// While a camera moves, its picture comes from a cached texture that follows it; the
// pixels match a full draw, and anything the cache cannot show draws it again.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// The largest channel difference, and how many channels differ at all.
std::pair<int, size_t> Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int largest = 0;
  size_t differing = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    int d = std::abs(int(a[i]) - int(b[i]));
    largest = std::max(largest, d);
    differing += d != 0;
  }
  return {largest, differing};
}

TEST_F(RenderTest, AMovingCameraDrawsFromItsCacheWithTheFullDrawsPixels) {
  Camera* camera = MakeCamera(1, 2.0f);
  camera->SetTargetTexture(nullptr);
  auto material = Material::Create(ShaderKind::Solid);
  MakeShape("a", Polygon(24, 0.6f, Color(0.9f, 0.3f, 0.2f, 1)), material, {-0.5f, 0.2f, 0});
  MakeShape("b", Polygon(5, 0.8f, Color(0.2f, 0.6f, 0.9f, 0.7f), 10), Material::Create(ShaderKind::Solid), {0.6f, -0.4f, 0});
  MakeShape("c", Quad(-1.8f, -1.9f, 3.2f, 0.5f, Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)),
            Material::Create(ShaderKind::Solid));
  MakeShape("line", Quad(-2.5f, 0.95f, 5.0f, 0.04f, Color(0, 0, 0, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 1)),
            Material::Create(ShaderKind::Solid));
  float unitsPerPixel = 2.0f * camera->orthographicSize / static_cast<float>(Screen::Height());
  harness->Step();
  render->CacheWhileMoving(camera);

  struct Case {
    const char* name;
    std::function<void()> change;
    bool redraws;  // the cache must be drawn again
  };
  std::vector<Case> cases = {
      {"first pan of the motion", [&] { camera->Object()->SetLocalPosition({7 * unitsPerPixel, -3 * unitsPerPixel, 0}); }, true},
      {"pan back", [&] { camera->Object()->SetLocalPosition({-5 * unitsPerPixel, 4 * unitsPerPixel, 0}); }, false},
      {"a shape changes colour", [&] { material->SetMainColor(Color(0.3f, 1, 0.3f, 1)); }, true},
      {"pan past the margin", [&] { camera->Object()->SetLocalPosition({3.0f, 0, 0}); }, true},
      {"zoom in past the resolution", [&] { camera->orthographicSize = 1.5f; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int drawsBefore = render->CacheDrawCount();
    c.change();
    harness->Step();
    EXPECT_EQ(render->CacheDrawCount() - drawsBefore, c.redraws ? 1 : 0);
    EXPECT_EQ(render->LastDrawCount(), 1) << "a moving frame draws the one cached quad";
    std::vector<uint8_t> cached = ScreenPixels(*render);
    render->RenderCamera(*camera);  // the same view drawn in full
    auto [largest, differing] = Difference(cached, ScreenPixels(*render));
    EXPECT_LE(largest, 2) << "cached and full draws differ";
    EXPECT_LE(differing, cached.size() / 1000);
    render->Invalidate();
  }
  // The gesture ends: the next frame draws every shape again, the same picture.
  render->CacheWhileMoving(nullptr);
  camera->orthographicSize = 2.0f;
  camera->Object()->SetLocalPosition({0, 0, 0});
  harness->Step();
  EXPECT_EQ(render->LastDrawCount(), 4);
  EXPECT_EQ(render->MovingCamera(), nullptr);
}

}  // namespace
}  // namespace render_test
