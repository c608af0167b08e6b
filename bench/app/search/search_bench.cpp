// Search as the player types, over 10,000 artworks (aim: each keystroke under 5 ms):
// names, descriptions and categories in several languages and scripts; the query typed
// one character at a time, each step a whole search.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/search/ArtworkSearch.h"

namespace {

// Built on the first call and kept for the whole process, so the three query sets search the same
// index and pay for its construction once.
const ArtworkSearch& Index() {
  static const ArtworkSearch index = [] {
    const char* words[] = {"mountain", "sunset", "lake", "forêt", "été", "château", "Straße", "Blume", "ёлка",
                           "море", "άνθος", "θάλασσα", "さくら", "花火", "mandala", "rose", "window", "koi", "cathédrale",
                           "garden", "lighthouse", "valley", "dawn", "night", "mosaic", "owl", "fox", "tiger"};
    const char* categories[] = {"Landscapes", "Mandalas", "Vitraux", "Animaux", "Blumen", "Природа", "Ζώα", "動物"};
    ArtworkSearch made;
    // A fixed seed repeats the same artworks from run to run, which keeps timings comparable.
    std::mt19937 random(3);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1), category(0, std::size(categories) - 1);
    for (int i = 0; i < 10000; ++i) {
      auto art = std::make_shared<HDWallpaper>();
      // The trailing number keeps names unique even when the same two words are drawn again.
      std::string name = std::string(words[word(random)]) + "-" + words[word(random)] + "-" + std::to_string(i);
      art->wallpaper_image_thumb = "https://h/thumbs/" + name + ".png";
      art->image_description = std::string("A ") + words[word(random)] + " by the " + words[word(random)];
      made.Add(art, static_cast<eState>(i % 4), categories[category(random)]);
    }
    made.Find("warm up");  // sorts once, as the first search does
    return made;
  }();
  return index;
}

void BM_SearchKeystrokes(benchmark::State& state) {
  // Fetched before the timed loop, so building the index is not measured.
  const ArtworkSearch& index = Index();
  // The second and third sets are typed without the accents that the indexed words "château" and
  // "θάλασσα" carry.
  const std::vector<std::string> queries = {
      state.range(0) == 0 ? std::vector<std::string>{"m", "mo", "mou", "moun", "mount", "mounta", "mountai", "mountain"}
      : state.range(0) == 1 ? std::vector<std::string>{"c", "ch", "cha", "chat", "chate", "chatea", "chateau"}
                            : std::vector<std::string>{"θ", "θα", "θαλ", "θαλα", "θαλασ", "θαλασσ", "θαλασσα"}};
  // Overwritten by each query, so it ends as the result count of the full word.
  size_t found = 0;
  for (auto _ : state)
    for (const std::string& query : queries) found = index.Find(query).size();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * queries.size()));
  // One iteration types the whole word: for "mountain" the reported time is divided by 8, so 5 ms
  // per keystroke means 40 ms here.
  state.SetLabel("per keystroke: time / " + std::to_string(queries.size()));
  state.counters["last_results"] = static_cast<double>(found);
  state.counters["indexed"] = static_cast<double>(index.Count());
}
BENCHMARK(BM_SearchKeystrokes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
