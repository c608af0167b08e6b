#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object_arena.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/engine_harness.h"

using engine::GameObject;
using engine::ObjectArena;

namespace {

// Released blocks are cut again for the same size; a whole scene's worth freed gives
// the chunks back; blocks above the limit come from the heap and never hold a chunk.
TEST(ObjectArena, ReusesReleasedBlocksAndGivesChunksBackWhenEmpty) {
  auto* arena = new ObjectArena;
  std::vector<void*> blocks;
  for (int i = 0; i < 5000; ++i) blocks.push_back(arena->Allocate(72));
  size_t chunks = arena->ChunkCount();
  EXPECT_GT(chunks, 1u);
  EXPECT_EQ(arena->LiveBlocks(), 5000u);
  void* released = blocks[1234];
  ObjectArena::Release(released);
  EXPECT_EQ(arena->Allocate(70), released);  // the same granules
  void* large = arena->Allocate(ObjectArena::kLargestBlock + 1);
  std::memset(large, 0xAB, ObjectArena::kLargestBlock + 1);
  EXPECT_EQ(arena->LiveBlocks(), 5000u);
  EXPECT_EQ(arena->ChunkCount(), chunks);
  ObjectArena::Release(large);

  arena->TrimIfEmpty();  // blocks still live: nothing goes
  EXPECT_EQ(arena->ChunkCount(), chunks);
  for (void* block : blocks) ObjectArena::Release(block);
  EXPECT_EQ(arena->LiveBlocks(), 0u);
  arena->TrimIfEmpty();
  EXPECT_EQ(arena->ChunkCount(), 0u);
  void* late = arena->Allocate(16);  // still open after a trim
  EXPECT_EQ(arena->ChunkCount(), 1u);
  arena->Close();  // the late block keeps it; released, the arena deletes itself
  ObjectArena::Release(late);
}

// A closed arena frees its empty chunks at once and the others with their last block,
// which stays readable until then.
TEST(ObjectArena, ClosedArenaKeepsOnlyChunksWithSurvivors) {
  auto* arena = new ObjectArena;
  std::vector<void*> blocks;
  size_t perChunk = 0;
  while (arena->ChunkCount() < 3) {
    blocks.push_back(arena->Allocate(200));
    if (arena->ChunkCount() == 1) perChunk = blocks.size();
  }
  auto* survivor = static_cast<char*>(blocks.back());
  std::strcpy(survivor, "still here");
  blocks.pop_back();
  for (void* block : blocks) ObjectArena::Release(block);
  EXPECT_EQ(arena->ChunkCount(), 3u);
  EXPECT_GT(perChunk, 100u);
  arena->Close();
  EXPECT_EQ(arena->ChunkCount(), 1u);
  EXPECT_STREQ(survivor, "still here");
  ObjectArena::Release(survivor);  // the arena goes with it (a leak checker would say otherwise)
}

struct Counter : engine::Component {
  int* updates = nullptr;
  void Update() override { ++*updates; }
};

// A scene's objects and components come from its arena, which is empty once the scene
// is unloaded, and their life tokens go back to the table; an object made in a scene
// and moved to the persistent one keeps working after its first scene has been replaced.
TEST(ObjectArena, SceneObjectsLiveInTheSceneArenaAndSurvivorsOutliveIt) {
  engine::EngineHarness h;
  size_t tokensBefore = engine::LifeToken::LiveCount();
  engine::SceneManager::Register("Many", [](engine::Scene&) {
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < 2000; ++i) GameObject::Create("c", root)->AddComponent<Counter>()->updates = nullptr;
  });
  engine::SceneManager::Register("Next", [](engine::Scene&) { GameObject::Create("next"); });
  auto& scenes = h.GetEngine().Scenes();
  ASSERT_TRUE(scenes.LoadSceneImmediate("Many"));
  GameObject* root = scenes.ActiveScene().FindRoot("root");
  for (size_t i = 0; i < root->ChildCount(); ++i) root->Child(i)->SetActive(false);  // no Update without a counter
  ObjectArena& arena = scenes.ActiveScene().Arena();
  EXPECT_GE(arena.LiveBlocks(), 4001u);
  EXPECT_GT(arena.ChunkCount(), 1u);

  int updates = 0;
  GameObject* keeper = GameObject::Create("keeper");
  keeper->AddComponent<Counter>()->updates = &updates;
  scenes.DontDestroyOnLoad(keeper);
  EXPECT_EQ(engine::LifeToken::LiveCount(), tokensBefore + 4001 + 2);  // the root, 2,000 children and counters, the keeper and its counter
  engine::Ref<GameObject> gone = root->Child(7)->GetRef();
  GameObject::DestroyImmediate(root);
  EXPECT_FALSE(gone);
  EXPECT_EQ(engine::LifeToken::LiveCount(), tokensBefore + 2);  // the keeper and its counter
  EXPECT_EQ(arena.LiveBlocks(), 4u);  // the keeper, its counter, its component list and the scene's root list

  ASSERT_TRUE(scenes.LoadSceneImmediate("Next"));
  h.Step();
  h.Step();
  EXPECT_EQ(updates, 2);
  keeper->AddComponent<Counter>()->updates = &updates;  // now from the persistent scene's arena
  h.Step();
  EXPECT_EQ(updates, 4);
}

}  // namespace
