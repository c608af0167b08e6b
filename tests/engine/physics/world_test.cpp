// Colliders in a running engine: registration with their objects' lifecycle, queries,
// transforms and pointer events.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/testing/engine_harness.h"

using engine::GameObject;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

namespace {

// A square of side 2 * half centred at (x, y) in the object's plane z = 0, facing -z
// (counter-clockwise seen from a camera at z = -10).
MeshCollider* MakeQuad(const std::string& name, float x, float y, float half = 0.5f, GameObject* parent = nullptr) {
  GameObject* object = GameObject::Create(name, parent);
  object->SetLocalPosition({x, y, 0});
  auto* collider = object->AddComponent<MeshCollider>();
  collider->SetMesh({{-half, -half, 0}, {-half, half, 0}, {half, -half, 0}, {half, half, 0}}, {0, 2, 1, 2, 3, 1});
  return collider;
}

Ray FromCamera(float x, float y) { return Ray({x, y, -10}, {0, 0, 1}); }

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.collider->Object()->Name());
  return out;
}

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorld& world = PhysicsWorld::Default();
  engine::EngineHarness harness;
  void TearDown() override { world.SetQueriesHitBackfaces(false); }
};

TEST_F(PhysicsWorldTest, RaycastFindsTheColliderUnderThePoint) {
  MakeQuad("left", -1, 0);
  MakeQuad("right", 1, 0);
  struct Case {
    float x, y;
    const char* expected;  // null: no hit
  } cases[] = {{-1, 0, "left"}, {1.2f, 0.3f, "right"}, {0, 0, nullptr}, {1, 0.6f, nullptr}, {-1.49f, -0.49f, "left"}};
  for (const Case& k : cases) {
    RaycastHit hit;
    bool found = world.Raycast(FromCamera(k.x, k.y), hit);
    ASSERT_EQ(found, k.expected != nullptr) << k.x << "," << k.y;
    if (!found) continue;
    EXPECT_EQ(hit.collider->Object()->Name(), k.expected);
    EXPECT_NEAR(hit.distance, 10, 1e-4f);
    EXPECT_NEAR(hit.point.x, k.x, 1e-4f);
    EXPECT_NEAR(hit.point.z, 0, 1e-4f);
  }
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast(FromCamera(-1, 0), hit, 9.5f)) << "beyond maxDistance";
}

TEST_F(PhysicsWorldTest, BackFacesAreMissedUntilMirroredOrAllowed) {
  MeshCollider* quad = MakeQuad("quad", 0, 0);
  RaycastHit hit;
  Ray fromBehind({0, 0, 10}, {0, 0, -1});
  EXPECT_FALSE(world.Raycast(fromBehind, hit));
  world.SetQueriesHitBackfaces(true);
  EXPECT_TRUE(world.Raycast(fromBehind, hit));
  world.SetQueriesHitBackfaces(false);

  // Mirroring along z turns the triangles: the camera side now sees their backs.
  quad->Object()->SetLocalScale({1, 1, -1});
  EXPECT_TRUE(world.Raycast(FromCamera(0, 0), hit)) << "moves wait for the next sync";
  world.SyncTransforms();
  EXPECT_FALSE(world.Raycast(FromCamera(0, 0), hit));
  EXPECT_TRUE(world.Raycast(fromBehind, hit));

  // A parent that turns y over (as the picture's container does) mirrors within the
  // plane: the front seen from the camera stays in front.
  GameObject* flipped = GameObject::Create("flipped");
  flipped->SetLocalScale({1, -1, 1});
  MakeQuad("child", 4, 0, 0.5f, flipped);
  EXPECT_TRUE(world.Raycast(FromCamera(4, 0), hit));
}

TEST_F(PhysicsWorldTest, MovesAreSeenFromTheNextFrameOrAtOnceWithAutoSync) {
  MeshCollider* quad = MakeQuad("quad", 0, 0);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(FromCamera(0, 0), hit));
  quad->Object()->SetLocalPosition({3, 0, 0});
  harness.Step();
  EXPECT_FALSE(world.Raycast(FromCamera(0, 0), hit));
  EXPECT_TRUE(world.Raycast(FromCamera(3, 0), hit));
  EXPECT_NEAR(quad->WorldBounds().center.x, 3, 1e-5f);

  world.SetAutoSyncTransforms(true);
  quad->Object()->SetLocalPosition({-3, 0, 0});
  EXPECT_TRUE(world.Raycast(FromCamera(-3, 0), hit));
  world.SetAutoSyncTransforms(false);
}

TEST_F(PhysicsWorldTest, CollidersFollowTheirObjectsLifecycle) {
  MeshCollider* quad = MakeQuad("quad", 0, 0);
  GameObject* object = quad->Object();
  RaycastHit hit;
  EXPECT_EQ(world.ColliderCount(), 1u);
  object->SetActive(false);
  EXPECT_FALSE(world.Raycast(FromCamera(0, 0), hit));
  EXPECT_EQ(world.ColliderCount(), 0u);
  object->SetActive(true);
  EXPECT_TRUE(world.Raycast(FromCamera(0, 0), hit));
  quad->SetEnabled(false);
  EXPECT_FALSE(world.Raycast(FromCamera(0, 0), hit));
  quad->SetEnabled(true);

  object->layer = 2;  // the layer that default queries leave out
  EXPECT_FALSE(world.Raycast(FromCamera(0, 0), hit));
  EXPECT_TRUE(world.Raycast(FromCamera(0, 0), hit, PhysicsWorld::kInfinity, PhysicsWorld::kAllLayers));
  object->layer = 0;

  // A pending destroy (of the object or an ancestor) already hides it.
  GameObject* parent = GameObject::Create("parent");
  MeshCollider* child = MakeQuad("child", 5, 0, 0.5f, parent);
  (void)child;
  harness.GetEngine().Step();  // outside a frame Destroy is immediate; inside it waits
  EXPECT_TRUE(world.Raycast(FromCamera(5, 0), hit));
  GameObject::DestroyImmediate(parent);
  EXPECT_FALSE(world.Raycast(FromCamera(5, 0), hit));
  EXPECT_EQ(world.ColliderCount(), 1u);
}

TEST_F(PhysicsWorldTest, CoplanarTiesGoToTheColliderRegisteredLast) {
  MakeQuad("under", 0, 0, 1.0f);
  MakeQuad("over", 0.2f, 0, 0.5f);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(FromCamera(0.2f, 0), hit));
  EXPECT_EQ(hit.collider->Object()->Name(), "over");
  ASSERT_TRUE(world.Raycast(FromCamera(-0.8f, 0), hit));
  EXPECT_EQ(hit.collider->Object()->Name(), "under");
}

TEST_F(PhysicsWorldTest, SphereCastReturnsEveryColliderWithinTheRadius) {
  // Quads of half size 0.1 on a row, 1 apart; the ray passes at x = 0.
  for (int i = -3; i <= 3; ++i) MakeQuad("q" + std::to_string(i), static_cast<float>(i), 0, 0.1f);
  auto hits = world.SphereCastAll(FromCamera(0, 0), 1.05f, 20);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"q0", "q1", "q-1"}));
  EXPECT_LT(hits[0].distance, hits[1].distance);
  // Grazing: a sphere of radius 0.9 reaches the quads at +-1 (their edges at 0.9).
  EXPECT_EQ(world.SphereCastAll(FromCamera(0, 0), 0.905f, 20).size(), 3u);
  EXPECT_EQ(world.SphereCastAll(FromCamera(0, 0), 0.89f, 20).size(), 1u);
  // Too short to arrive.
  EXPECT_TRUE(world.SphereCastAll(FromCamera(0, 0), 0.5f, 9.0f).empty());
  // Starting inside: distance 0.
  auto overlapping = world.SphereCastAll(Ray({0, 0, -0.05f}, {0, 0, 1}), 0.1f, 1);
  ASSERT_EQ(overlapping.size(), 1u);
  EXPECT_EQ(overlapping[0].distance, 0);
  // Along the plane of the picture (a camera in that plane aiming at a shape): the
  // sphere meets every quad on its way, front or back.
  auto along = world.SphereCastAll(Ray({-3.5f, 0, 0}, {1, 0, 0}), 0.05f, 3.5f);
  EXPECT_EQ(Names(along), (std::vector<std::string>{"q-3", "q-2", "q-1", "q0"}));
  EXPECT_NEAR(along[0].distance, 0.35f, 1e-4f);
  EXPECT_TRUE(world.SphereCastAll(Ray({0, 0, 0.5f}, {0, 0, 1}), 0.1f, 5).empty()) << "moving away from the back";
}

TEST_F(PhysicsWorldTest, ManyCollidersAgreeWithTestingEachOne) {
  std::mt19937 gen(9);
  std::uniform_real_distribution<float> u(-2.5f, 2.5f);
  std::vector<MeshCollider*> colliders;
  for (int i = 0; i < 300; ++i) colliders.push_back(MakeQuad("q" + std::to_string(i), u(gen), u(gen), 0.08f));
  for (int i = 0; i < 100; ++i) GameObject::DestroyImmediate(colliders[i * 3]->Object());
  EXPECT_TRUE(world.ValidateTree());
  EXPECT_EQ(world.ColliderCount(), 200u);
  for (int q = 0; q < 100; ++q) {
    Ray ray({u(gen), u(gen), -10}, Vector3{u(gen) * 0.02f, u(gen) * 0.02f, 1});
    size_t expected = 0;
    for (int i = 0; i < 300; ++i) {
      if (i % 3 == 0) continue;  // destroyed above
      RaycastHit h;
      // The collider-only ray tells the truth for radius 0.
      expected += colliders[i]->Raycast(ray, h, 100);
    }
    RaycastHit hit;
    EXPECT_EQ(world.Raycast(ray, hit, 100), expected > 0);
    EXPECT_EQ(world.SphereCastAll(ray, 0.0f, 100).size(), expected);
    // A collider's own sphere cast says whether the world's would list it.
    auto wide = world.SphereCastAll(ray, 0.3f, 100);
    size_t own = 0;
    for (int i = 0; i < 300; ++i) {
      if (i % 3 == 0) continue;
      RaycastHit h;
      if (!colliders[i]->SphereCast(ray, 0.3f, h, 100)) continue;
      ++own;
      EXPECT_TRUE(std::any_of(wide.begin(), wide.end(), [&](const RaycastHit& w) { return w.collider == colliders[i]; }));
    }
    EXPECT_EQ(own, wide.size());
  }
}

TEST_F(PhysicsWorldTest, BadInputIsRefusedWithALogLine) {
  engine::LogCapture log;
  GameObject* object = GameObject::Create("broken");
  auto* collider = object->AddComponent<MeshCollider>();
  collider->SetMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 2, 1, 0, 1, 7, 2});
  EXPECT_EQ(collider->TriangleCount(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'broken': 1 triangles"));
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast(Ray({0, 0, -1}, {0, 0, 0}), hit));
  EXPECT_TRUE(world.SphereCastAll(FromCamera(0.1f, 0.1f), -1.0f).empty());
  EXPECT_TRUE(world.Raycast(FromCamera(0.1f, 0.1f), hit));
}

TEST_F(PhysicsWorldTest, SharedBuffersAreKeptWholeOrTrimmedIntoTheCollidersOwn) {
  auto square = std::make_shared<const std::vector<Vector3>>(
      std::vector<Vector3>{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
  struct Case {
    const char* name;
    std::vector<uint32_t> indices;
    bool shared;  // the collider holds the given index buffer itself
    size_t triangles;
    bool hitsUpperRight;
  } cases[] = {
      {"whole and in range", {0, 2, 1, 2, 3, 1}, true, 2, true},
      {"a triangle past the vertices", {0, 2, 1, 2, 9, 1}, false, 1, false},
      {"a partial triangle at the end", {0, 2, 1, 2, 3, 1, 0}, false, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    auto indices = std::make_shared<const std::vector<uint32_t>>(c.indices);
    GameObject* object = GameObject::Create(c.name);
    auto* collider = object->AddComponent<MeshCollider>();
    collider->SetMesh(square, indices);
    EXPECT_EQ(&collider->Vertices(), square.get());
    EXPECT_EQ(&collider->Indices() == indices.get(), c.shared);
    EXPECT_EQ(collider->TriangleCount(), c.triangles);
    RaycastHit hit;
    EXPECT_TRUE(collider->Raycast(FromCamera(-0.3f, -0.3f), hit, 20));
    EXPECT_EQ(collider->Raycast(FromCamera(0.3f, 0.3f), hit, 20), c.hitsUpperRight);
    GameObject::DestroyImmediate(object);
  }
  EXPECT_EQ(square.use_count(), 1) << "a destroyed collider let its share go";
}

// Records the pointer events its object receives.
class PointerRecorder : public engine::Component, public engine::ColliderPointerHandler {
 public:
  explicit PointerRecorder(std::vector<std::string>* journal) : journal(journal) {}
  void OnColliderPointerEnter() override { Write("enter"); }
  void OnColliderPointerOver() override { Write("over"); }
  void OnColliderPointerExit() override { Write("exit"); }
  void OnColliderPointerDown() override { Write("down"); }
  void OnColliderPointerUp() override { Write("up"); }
  void OnColliderPointerClick() override { Write("click"); }

 private:
  void Write(const char* what) { journal->push_back(Object()->Name() + "." + what); }
  std::vector<std::string>* journal;
};

engine::PointerSample At(float x, float y, bool held) { return {true, FromCamera(x, y), held}; }

TEST_F(PhysicsWorldTest, PointerEventsFollowHoverPressAndRelease) {
  std::vector<std::string> j;
  MakeQuad("a", -1, 0)->Object()->AddComponent<PointerRecorder>(&j);
  MakeQuad("b", 1, 0)->Object()->AddComponent<PointerRecorder>(&j);
  engine::ColliderPointerEvents events(world);

  events.Process(At(-1, 0, false));
  events.Process(At(-1, 0, true));
  events.Process(At(-1, 0, false));
  EXPECT_EQ(j, (std::vector<std::string>{"a.enter", "a.over", "a.over", "a.down", "a.over", "a.up", "a.click"}));

  j.clear();  // pressed on a, released on b: up to a, no click
  events.Process(At(-1, 0, true));
  events.Process(At(1, 0, true));
  events.Process(At(1, 0, false));
  events.Process({false, {}, false});
  EXPECT_EQ(j, (std::vector<std::string>{"a.over", "a.down", "a.exit", "b.enter", "b.over", "b.over", "a.up",
                                         "b.exit"}));
  EXPECT_EQ(events.Hovered(), nullptr);

  j.clear();  // the pressed object goes away before release: nothing is sent to it
  events.Process(At(1, 0, true));
  GameObject::DestroyImmediate(events.Pressed()->Object());
  events.Process(At(1, 0, false));
  EXPECT_EQ(j, (std::vector<std::string>{"b.enter", "b.over", "b.down"}));
}

}  // namespace

// Colliders that go leave their boxes for the next query to take out: one by one when
// few went, by a new tree when most did (a whole part unloading). Either way queries
// find exactly the colliders left, slots are reused only afterwards, and a collider
// registered in between is found.
TEST_F(PhysicsWorldTest, CollidersThatGoInBulkOrFewAreGoneFromEveryQuery) {
  struct Case {
    const char* name;
    int removedOfTen;  // per ten colliders in a row
  };
  for (const Case& c : {Case{"a few", 2}, Case{"most", 8}, Case{"all", 10}}) {
    SCOPED_TRACE(c.name);
    std::vector<MeshCollider*> quads;
    for (int i = 0; i < 200; ++i) quads.push_back(MakeQuad("q" + std::to_string(i), static_cast<float>(i % 20) * 2, static_cast<float>(i / 20) * 2));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(FromCamera(0, 0), hit));
    std::vector<bool> gone(quads.size());
    for (size_t i = 0; i < quads.size(); ++i)
      if (static_cast<int>(i % 10) < c.removedOfTen) {
        gone[i] = true;
        GameObject::DestroyImmediate(quads[i]->Object());
      }
    MeshCollider* late = MakeQuad("late", 100, 100);
    size_t left = static_cast<size_t>(std::count(gone.begin(), gone.end(), false)) + 1;
    EXPECT_EQ(world.ColliderCount(), left);
    for (size_t i = 0; i < quads.size(); ++i) {
      float x = static_cast<float>(i % 20) * 2, y = static_cast<float>(i / 20) * 2;
      bool found = world.Raycast(FromCamera(x, y), hit);
      EXPECT_EQ(found, !gone[i]) << i;
      if (found) {
        EXPECT_EQ(hit.collider, quads[i]);
      }
    }
    ASSERT_TRUE(world.Raycast(FromCamera(100, 100), hit));
    EXPECT_EQ(hit.collider, late);
    EXPECT_LE(world.TreeHeight(), 2 * 8 + 2);  // log2(201) is about 8
    for (size_t i = 0; i < quads.size(); ++i)
      if (!gone[i]) GameObject::DestroyImmediate(quads[i]->Object());
    GameObject::DestroyImmediate(late->Object());
    EXPECT_EQ(world.ColliderCount(), 0u);
    EXPECT_FALSE(world.Raycast(FromCamera(0, 0), hit));
  }
}
