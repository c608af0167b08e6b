// An interface of 500 elements (texts, images, buttons) at 1080 x 1920 with one text
// changing each frame: the layout pass plus building and sending the draw geometry.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/batch_2d.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "engine/testing/engine_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {
using namespace engine;
using namespace engine::ui;

// Build must run before changing is used; until then it is null. It ends up pointing at element 0,
// the first text created, and that is the one the benchmarks rewrite each frame.
struct Scene500 {
  Text* changing = nullptr;
  void Build() {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 500; ++i) {
      std::string name = std::to_string(i);
      GameObject* o = GameObject::Create(name.insert(0, 1, 'E'), canvas);
      // Five columns 210 apart and 100 rows 19 apart, with integer division choosing the row.
      // Element 7 is in column 2, row 1, at x 440 and y -39. Rows are closer than the 60 unit
      // height, so neighbouring rows overlap.
      RectTransform::Of(o)->Place({0, 1}, {200, 60}, {20.0f + (i % 5) * 210.0f, -20.0f - (i / 5) * 19.0f}, {0, 1});
      // The remainder spreads the kinds evenly: 167 texts, 167 plain rounded images and 166
      // rounded images with a button.
      switch (i % 3) {
        case 0: {
          auto* t = o->AddComponent<Text>();
          t->SetText("Item " + std::to_string(i));
          t->SetFontSize(34);
          if (!changing) changing = t;
          break;
        }
        case 1: RoundedSprites::MakeRounded(*o->AddComponent<Image>(), 24); break;
        default:
          RoundedSprites::MakeRounded(*o->AddComponent<Image>(), 30);
          o->AddComponent<Button>();
      }
    }
  }
};

void BM_Layout500(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  EngineHarness harness;
  Scene500 scene;
  scene.Build();
  UISystem& ui = UISystem::Get();
  int frame = 0;
  for (auto _ : state) {
    // The frame number makes the string different on each pass, so every timed layout follows a
    // real text change.
    scene.changing->SetText("Item " + std::to_string(frame++));
    ui.UpdateLayout();
    benchmark::DoNotOptimize(ui.Elements().data());
  }
}
BENCHMARK(BM_Layout500)->Unit(benchmark::kMicrosecond);

// Layout, geometry and the batch's submission on the headless GL context.
void BM_LayoutAndDraw500(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  EngineHarness harness;
  // Held in a local for the whole benchmark and created before the batch. Locals are destroyed in
  // reverse order, so the batch goes while the render system still exists.
  auto render = RenderSystem::CreateHeadless();
  if (!render) {
    state.SkipWithError("no headless OpenGL");
    return;
  }
  Scene500 scene;
  scene.Build();
  UISystem& ui = UISystem::Get();
  Batch2D batch;
  int frame = 0;
  for (auto _ : state) {
    scene.changing->SetText("Item " + std::to_string(frame++));
    ui.UpdateLayout();
    batch.Begin(1080, 1920);
    ui.Draw(batch);
    batch.End();
  }
  // Both counters are read after the loop and describe the last frame drawn, not a total over all
  // frames.
  state.counters["vertices"] = static_cast<double>(ui.LastVertexCount());
  state.counters["draw_calls"] = batch.DrawCalls();
}
BENCHMARK(BM_LayoutAndDraw500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
