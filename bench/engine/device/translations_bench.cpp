// What the translation catalogue adds to start-up: choosing the language and reading the
// largest built catalogue (Arabic: most bytes, six plural forms) from build/<preset>/share
// /locale, then the first look-ups the first screen makes. Goal: under 10 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/device/culture.h"
#include "engine/device/translations.h"

namespace {
using engine::Culture;
using engine::Translations;

const std::string kFolder = std::string(NUMBRUSH_BINARY_DIR) + "/share/locale";

void BM_CatalogueStartUp(benchmark::State& state) {
  if (!std::filesystem::exists(kFolder + "/ar/LC_MESSAGES/numbrush.mo")) {
    state.SkipWithError("catalogues not built (target numbrush_translations)");
    return;
  }
  Culture::SetCommandLineLocale("ar-EG");
  for (auto _ : state) {
    Translations::SetLocation(kFolder);  // forgets the loaded catalogue
    Translations::Load(Culture::Current(Culture::Category::Messages).Name());
    benchmark::DoNotOptimize(Translations::Get("Start"));
    benchmark::DoNotOptimize(Translations::GetPlural("{0} picture", "{0} pictures", 12));
  }
}
BENCHMARK(BM_CatalogueStartUp)->Unit(benchmark::kMillisecond);

// One look-up once loaded: what each translated label costs when a screen is built.
void BM_LookUp(benchmark::State& state) {
  Translations::SetLocation(kFolder);
  Culture::SetCommandLineLocale("fr-FR");
  for (auto _ : state) benchmark::DoNotOptimize(Translations::Get("Back to the gallery"));
}
BENCHMARK(BM_LookUp);

}  // namespace

BENCHMARK_MAIN();
