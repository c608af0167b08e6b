// Shaping and layout of a gallery screen's texts, all laid out again every frame (the
// worst case: a Text lays out only when its string, size or atlas changes): the tabs,
// header buttons, category names of the strip and the cells' day labels. Once in English
// with Latin names, once in Arabic with Arabic, Devanagari, Thai and CJK names, where
// every run is shaped by HarfBuzz (cached by the font after the first frame).
// Goal: under 0.1 ms a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/text_generator.h"

namespace {
using namespace engine;
using namespace engine::ui;

struct GalleryText {
  std::string text;
  Rect box;
  float size;
};

std::vector<GalleryText> Texts(const std::vector<std::string>& labels) {
  std::vector<GalleryText> out;
  for (size_t i = 0; i < labels.size(); ++i)
    out.push_back({labels[i], Rect(0, 0, i < 8 ? 200.0f : 480.0f, 90), i < 8 ? 34.0f : 44.0f});
  return out;
}

const std::vector<std::string> kEnglish = {
    "Latest", "Daily", "Freestyle", "Stories", "My works", "Reset all", "\u2261 Categories", "Numbrush",
    "Animals", "Flowers and gardens", "Mandalas", "Cities at night", "Ocean life", "Food", "Holidays", "Birds",
    "June 07", "June 06", "June 05", "June 04", "June 03", "June 02", "24 pictures", "Today's artwork"};
const std::vector<std::string> kWorld = {
    "الأحدث", "يومية", "رسم حر", "قصص", "أعمالي", "إعادة ضبط الكل", "\u2261 الفئات", "Numbrush",
    "حيوانات الغابة", "जंगल के जानवर", "森の動物たち", "สัตว์ป่า", "花と庭", "फूल और बगीचे", "الزهور", "鳥",
    "٠٧ يونيو", "٠٦ يونيو", "٠٥ يونيو", "٠٤ يونيو", "٠٣ يونيو", "٠٢ يونيو", "24 صورة", "صورة اليوم"};

void LayOutEachFrame(benchmark::State& state, const std::vector<std::string>& labels) {
  std::shared_ptr<Font> font = Font::Default();
  if (!font) {
    state.SkipWithError("no system font");
    return;
  }
  std::vector<GalleryText> texts = Texts(labels);
  TextSettings settings;
  settings.pixelScale = 0.5f;  // a 540 x 960 window
  size_t glyphs = 0;
  for (auto _ : state) {
    glyphs = 0;
    for (const GalleryText& t : texts) {
      settings.fontSize = t.size;
      TextLayout layout = TextGenerator::Layout(*font, t.text, t.box, settings);
      glyphs += layout.glyphCount;
      benchmark::DoNotOptimize(layout.quads.data());
    }
  }
  state.counters["texts"] = static_cast<double>(texts.size());
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.counters["faces"] = font->FaceCount();
}

void BM_GalleryTextsEnglish(benchmark::State& state) { LayOutEachFrame(state, kEnglish); }
void BM_GalleryTextsWorld(benchmark::State& state) { LayOutEachFrame(state, kWorld); }
BENCHMARK(BM_GalleryTextsEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GalleryTextsWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
