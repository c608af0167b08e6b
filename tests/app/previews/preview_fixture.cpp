/*
 * Judges a rendered picture against a stored one and returns an assertion result that explains a
 * mismatch. The actual picture is saved before any check, so a failed run leaves it for
 * comparison. Update mode then stores the same bytes as the new golden picture and succeeds
 * without comparing.
 */
#include "tests/app/previews/preview_fixture.h"

#include <cstdlib>
#include <cstring>

namespace previews_test {

::testing::AssertionResult MatchesGolden(const engine::Texture2D& actual, const std::string& name) {
  std::vector<uint8_t> png = actual.EncodeToPNG();
  std::filesystem::path outDir = std::filesystem::path(NUMBRUSH_BINARY_DIR) / "previews_test_output";
  std::filesystem::create_directories(outDir);
  std::ofstream(outDir / (name + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                   static_cast<std::streamsize>(png.size()));
  std::filesystem::path golden =
      std::filesystem::path(NUMBRUSH_SOURCE_DIR) / "tests/app/previews/golden" / (name + ".png");
  // Only the exact value "1" switches to writing; any other value compares as usual.
  const char* update = std::getenv("NUMBRUSH_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                  static_cast<std::streamsize>(png.size()));
    return ::testing::AssertionSuccess() << "golden picture written";
  }
  std::ifstream in(golden, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden picture " << golden;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::Texture2D expected(1, 1);
  if (expected.LoadImage(bytes) != engine::ImageError::None)
    return ::testing::AssertionFailure() << "unreadable golden picture " << golden;
  // The sizes must be equal before the loop below, which reads both pixel arrays with one index.
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height() << ", golden "
                                         << expected.Width() << "x" << expected.Height();
  // Four bytes per pixel; the loop compares the first three, so alpha is ignored.
  std::vector<uint8_t> a = actual.GetPixels32(), e = expected.GetPixels32();
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(e[i + c])) > 16) {
        ++differing;
        break;
      }
  size_t pixels = a.size() / 4;
  // Multiplying avoids the rounding of an integer division: of 10000 pixels, 100 may differ and
  // 101 fail.
  if (differing * 100 > pixels)
    return ::testing::AssertionFailure() << differing << " of " << pixels << " pixels differ from " << golden
                                         << " (actual in " << outDir << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace previews_test
