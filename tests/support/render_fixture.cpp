/*
 * Gives each test a 64 x 64 screen and an offscreen renderer, builds cameras and meshes to draw,
 * and brings the result back as bytes. A test makes its shapes and a camera, RenderAndRead or
 * ScreenPixels fetches the picture, and MatchesGolden holds it against a stored PNG. The active
 * render texture is shared state, set only around a read and cleared again at tear-down. Texture
 * rows run bottom-up and decoded PNG rows top-down, so the comparison flips one of them.
 */
#include "tests/support/render_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/settings.h"
#include "engine/render/image_codec.h"

namespace render_test {

using namespace engine;

void RenderTest::SetUp() {
  Screen::SetSize(64, 64);
  harness = std::make_unique<EngineHarness>();
  render = RenderSystem::CreateHeadless();
  // A fatal failure here makes the test framework skip the test body, so tests can use render
  // without checking it; TearDown still runs.
  ASSERT_TRUE(render) << "no headless OpenGL (EGL + Mesa) on this machine; run scripts/setup.sh";
}

void RenderTest::TearDown() {
  // The active texture is let go while the renderer still exists, and the renderer goes before the
  // engine it was created after.
  RenderTexture::SetActive(nullptr);
  render.reset();
  harness.reset();
  Screen::Reset();
  Settings::Clear();
}

Camera* RenderTest::MakeCamera(int size, float orthographicSize, int antiAliasing) {
  GameObject* object = GameObject::Create("Camera");
  auto* camera = object->AddComponent<Camera>();
  camera->orthographicSize = orthographicSize;
  camera->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
  camera->SetTargetTexture(RenderTexture::Create(size, size, antiAliasing));
  return camera;
}

Camera* RenderTest::MakeScreenCamera(Color background) {
  Camera* camera = MakeCamera(1, 1.0f);
  // The 1 x 1 texture from MakeCamera is only a placeholder; without a target the camera draws to
  // the screen.
  camera->SetTargetTexture(nullptr);
  camera->backgroundColor = background;
  return camera;
}

std::vector<uint8_t> ScreenPixels(RenderSystem& render) {
  Texture2D shot(1, 1, TextureFormat::RGB24);
  EXPECT_TRUE(render.CaptureScreen(shot));
  auto raw = shot.RawPixels();
  // Copies the bytes out, three per pixel, because shot is destroyed on return.
  return {raw.begin(), raw.end()};
}

// Needs a camera with a target texture, so not one from MakeScreenCamera. ReadPixels takes its
// pixels from the active texture, which is why the target is made active just for the read.
std::shared_ptr<Texture2D> RenderTest::RenderAndRead(Camera& camera) {
  render->RenderCamera(camera);
  auto target = camera.TargetTexture();
  auto out = Texture2D::Create(target->Width(), target->Height(), TextureFormat::RGBA32);
  RenderTexture::SetActive(target.get());
  EXPECT_TRUE(out->ReadPixels(Rect(0, 0, float(target->Width()), float(target->Height())), 0, 0));
  RenderTexture::SetActive(nullptr);
  return out;
}

MeshRenderer* RenderTest::MakeShape(const std::string& name, std::shared_ptr<Mesh> mesh,
                                    std::shared_ptr<Material> material, Vector3 position, GameObject* parent) {
  GameObject* object = GameObject::Create(name, parent);
  object->SetLocalPosition(position);
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->SetMesh(std::move(mesh));
  renderer->SetSharedMaterial(std::move(material));
  return renderer;
}

// Builds a fan around a centre vertex at index 0, with the corners at 1 to sides running
// counter-clockwise from rotationDegrees.
std::shared_ptr<Mesh> Polygon(int sides, float r, Color color, float rotationDegrees) {
  std::vector<Vector3> points{{0, 0, 0}};
  std::vector<uint32_t> triangles;
  for (int i = 0; i < sides; ++i) {
    float a = (rotationDegrees + 360.0f * i / sides) * 3.14159265f / 180.0f;
    points.push_back({r * std::cos(a), r * std::sin(a), 0});
    // The remainder closes the fan: with 4 sides the last triangle is 0, 4, 1.
    triangles.insert(triangles.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % sides)});
  }
  auto mesh = Mesh::Create("Polygon");
  // The colours are sized from points, so they must be set before points is moved away.
  mesh->SetColors(std::vector<Color>(points.size(), color));
  mesh->SetVertices(std::move(points));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// Corners go bottom left, bottom right, top right, top left in all the lists; the two triangles
// share the diagonal from bottom left to top right.
std::shared_ptr<Mesh> Quad(float x, float y, float w, float h, Color bl, Color br, Color tr, Color tl) {
  auto mesh = Mesh::Create("Quad");
  mesh->SetVertices({{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}});
  mesh->SetColors({bl, br, tr, tl});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// Expects x and y inside the texture and rows without padding: in a 64 wide RGBA texture, (2, 1)
// starts at byte 264. Channels the format lacks read as 255.
Rgba PixelAt(const Texture2D& texture, int x, int y) {
  int bpp = texture.BytesPerPixel();
  const uint8_t* p = texture.RawPixels().data() + (size_t(y) * texture.Width() + x) * bpp;
  return {p[0], bpp > 1 ? p[1] : 255, bpp > 2 ? p[2] : 255, bpp > 3 ? p[3] : 255};
}

::testing::AssertionResult MatchesGolden(const Texture2D& actual, const std::string& name) {
  namespace fs = std::filesystem;
  fs::path goldenPath = fs::path(NUMBRUSH_SOURCE_DIR) / "tests/engine/render/golden" / (name + ".png");
  fs::path outputDir = fs::path(NUMBRUSH_BINARY_DIR) / "render_test_output";
  fs::create_directories(outputDir);
  std::vector<uint8_t> png = actual.EncodeToPNG();
  const char* update = std::getenv("NUMBRUSH_UPDATE_GOLDEN");
  // The picture is written on every call, passing or not. In update mode it replaces the golden,
  // which is then read back and compared like any other.
  fs::path writeTo = update && std::string(update) == "1" ? goldenPath : outputDir / (name + ".png");
  std::ofstream(writeTo, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

  std::ifstream in(goldenPath, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden picture " << goldenPath;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ImageDecodeResult golden = ImageCodec::Decode(bytes);
  if (!golden.Ok()) return ::testing::AssertionFailure() << "golden " << name << ": " << golden.message;
  const DecodedImage& g = golden.image;
  if (g.width != actual.Width() || g.height != actual.Height())
    return ::testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height() << " vs golden "
                                         << g.width << "x" << g.height;
  int differing = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      // In a 64 high picture, golden row 0 is compared with texture row 63.
      Rgba a = PixelAt(actual, x, g.height - 1 - y);  // golden rows are top-down
      const uint8_t* p = g.pixels.data() + (size_t(y) * g.width + x) * g.channels;
      // A golden without alpha counts as opaque. Alpha is compared only when the actual texture
      // has four bytes per pixel.
      int ga = g.channels == 4 ? p[3] : 255;
      int worst = std::max({std::abs(a.r - p[0]), std::abs(a.g - p[1]), std::abs(a.b - p[2]),
                            actual.BytesPerPixel() == 4 ? std::abs(a.a - ga) : 0});
      // The worst channel decides: a difference of 12 passes, 13 marks the pixel once.
      if (worst > 12) ++differing;
    }
  }
  double share = double(differing) / (double(g.width) * g.height);
  // At 64 x 64 the limit is 12.288 pixels, so 12 differing pixels pass and 13 fail.
  if (share > 0.003)
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels (" << share * 100
                                         << " %) differ from the golden picture; see " << (outputDir / name).string()
                                         << ".png";
  return ::testing::AssertionSuccess();
}

}  // namespace render_test
