// The gallery's category grid at 1080 x 1920 with a large catalogue: one scroll frame
// (the frame's update with row recycling and rebinding, the layout pass and the draw
// geometry), what the grid keeps alive for 100 and 1,000 artworks, and opening the drawer
// and choosing a category until the first cells show.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/gallery/GalleryManager.h"
#include "app/UIPrefabs.h"
#include "app/scene-flow/views/AppScene.h"
#include "app/gallery/views/CategoryCell.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/common/ScreenNames.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/render/batch_2d.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"

namespace {

// A data folder, preferences, the game's templates, a screen manager, and a catalogue of
// one category with n artworks whose previews are announced as cells ask for them.
struct Gallery {
  std::string folder;
  std::unique_ptr<engine::EngineHarness> harness;
  GalleryManager* gallery = nullptr;
  UIScreenManager* screens = nullptr;
  GalleryScreen* screen = nullptr;
  std::shared_ptr<engine::Texture2D> preview = engine::Texture2D::Create(256, 256);
  engine::Subscription previewSupply;

  explicit Gallery(int artworks) {
    // No request service here: the preview supply's "no preview" lines stay off the console.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "numbrush-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    engine::Application::Configure({folder + "/data", folder + "/config", {}});
    engine::PlayerPrefs::Open(engine::Application::ConfigPath());
    engine::Settings::Set("net.reachability", "offline");
    engine::Screen::SetSize(1080, 1920);
    harness = std::make_unique<engine::EngineHarness>();
    UIPrefabs::Register();
    gallery = GalleryManager::Instance();
    gallery->categoriesBasic = {std::make_shared<Category>(), std::make_shared<Category>()};
    gallery->categoriesBasic[0]->cid = "big";
    gallery->categoriesBasic[0]->category_name = "Big";
    gallery->categoriesBasic[1]->cid = "other";
    HDWallpaperList list;
    for (int i = 0; i < artworks; ++i) {
      auto art = std::make_shared<HDWallpaper>();
      art->wallpaper_image_thumb = "https://example.invalid/" + std::to_string(i) + ".png";
      art->image_date = "2024-03-07 18:00:00";
      list.push_back(art);
    }
    gallery->categoryBasicArts.Set("big", std::move(list));
    // The main part as the game builds it: its screen manager shows the gallery first.
    engine::GameObject* main = engine::GameObject::Create("Main");
    main->SetActive(false);
    AppScene::BuildMain(*main);
    main->SetActive(true);
    harness->Step();
    screens = main->GetComponent<UIScreenManager>();
    screen = dynamic_cast<GalleryScreen*>(screens->GetActiveScreen(ScreenNames::GALLERY_SCREEN));
    harness->Step();
  }
  ~Gallery() {
    harness.reset();
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  // Delivers the preview of every cell still waiting (the preview supply's part).
  void Deliver() {
    for (RecentThumbnail* cell : engine::Engine::Instance().Scenes().FindObjectsOfType<RecentThumbnail>())
      if (cell->currentWallpaper && cell->IsLoading()) cell->HandleImageLoaded(cell->currentWallpaper->filename(), preview);
  }
  void OpenCategory(const std::string& cid) {
    gallery->currentCategory = cid;
    gallery->UpdateArtsByCategory(cid);
    harness->Step();
    Deliver();
  }
};

// CPU time of the whole process (every thread, llvmpipe's raster threads included), in ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Bytes of the heap in use (glibc's allocator statistics).
size_t HeapInUse() { return mallinfo2().uordblks; }

// Arg 1: with the headless renderer drawing the batch (llvmpipe's raster threads work
// beside the main thread), 0: the frame's update, layout and draw geometry alone.
void BM_ScrollFrame(benchmark::State& state) {
  Gallery g(static_cast<int>(state.range(0)));
  std::unique_ptr<engine::RenderSystem> render;
  if (state.range(1)) render = engine::RenderSystem::CreateHeadless();
  g.OpenCategory("big");
  engine::ui::RecyclingListView* list = g.screen->mListView.Get();
  engine::ui::ScrollRect* scroll = list->GetComponent<engine::ui::ScrollRect>();
  engine::ui::UISystem& ui = engine::ui::UISystem::Get();
  engine::Batch2D batch;
  float y = 0, maxY = list->RowCount() * list->rowHeight - 1300;
  const float step = 97;  // about a fifth of a row per frame: rows come and go often
  double cpuStart = ProcessCpuMs();
  for (auto _ : state) {
    y += step;
    if (y > maxY) y = 0;
    scroll->SetContentPosition({0, y});
    g.harness->Step();
    g.Deliver();
    ui.UpdateLayout();
    if (render) batch.Begin(1080, 1920);
    ui.Draw(batch);
    if (render) batch.End();
  }
  state.counters["process_cpu_ms_per_frame"] =
      (ProcessCpuMs() - cpuStart) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["rows"] = list->RowCount();
  state.counters["vertices"] = static_cast<double>(ui.LastVertexCount());
  state.counters["rows_alive"] = static_cast<double>(list->CreatedRowCount());
  state.counters["cells_alive"] =
      static_cast<double>(engine::Engine::Instance().Scenes().FindObjectsOfType<RecentThumbnail>(true).size());
}
BENCHMARK(BM_ScrollFrame)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

// What the grid costs beyond the catalogue records themselves: the objects alive and the
// heap grown while the category is opened and scrolled through end to end.
void BM_GridMemory(benchmark::State& state) {
  for (auto _ : state) {
    Gallery g(static_cast<int>(state.range(0)));
    size_t before = HeapInUse();
    g.OpenCategory("big");
    engine::ui::RecyclingListView* list = g.screen->mListView.Get();
    auto* scroll = list->GetComponent<engine::ui::ScrollRect>();
    for (float y = 0; y < list->RowCount() * list->rowHeight; y += 250) {
      scroll->SetContentPosition({0, y});
      g.harness->Step();
      g.Deliver();
    }
    size_t after = HeapInUse();
    state.counters["grid_kib"] = static_cast<double>(after > before ? after - before : 0) / 1024.0;
    state.counters["cells_alive"] =
        static_cast<double>(engine::Engine::Instance().Scenes().FindObjectsOfType<RecentThumbnail>(true).size());
    state.counters["rows_alive"] = static_cast<double>(list->CreatedRowCount());
  }
}
BENCHMARK(BM_GridMemory)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Menu press to the drawer's rows, then a category press to the first cells of the grid,
// in frame work (the drawer's own delayed calls of 0.05 s and 0.1 s are scheduled waits
// on the game clock and are counted separately as "scheduled_ms").
void BM_DrawerToFirstCells(benchmark::State& state) {
  Gallery g(1000);
  engine::ui::UISystem& ui = engine::ui::UISystem::Get();
  for (auto _ : state) {
    g.gallery->currentCategory = "other";
    auto start = std::chrono::steady_clock::now();
    double gameStart = g.harness->GetClock().Now();
    g.screen->OnMenuPress();
    CategoryCell* cell = nullptr;
    g.harness->RunUntil([&] {
      for (CategoryCell* c : engine::Engine::Instance().Scenes().FindObjectsOfType<CategoryCell>())
        if (c->category && c->category->cid == "big") cell = c;
      return cell != nullptr;
    });
    double scheduled = g.harness->GetClock().Now() - gameStart;
    cell->OnPress();
    g.harness->Step();
    ui.UpdateLayout();
    auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    state.counters["scheduled_ms"] = scheduled * 1000;
    state.counters["grid_rows"] = g.screen->mListView->RowCount();
    g.harness->RunFor(0.5);  // the drawer's exit
  }
}
BENCHMARK(BM_DrawerToFirstCells)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
