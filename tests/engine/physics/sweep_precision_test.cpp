// Sphere sweeps from a camera far from the picture, as the coloring scene's press test
// casts them: single precision would lose the small radius next to the long way.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/testing/engine_harness.h"

namespace {

// The press test of the coloring scene sweeps a sphere of 0.025 times the camera size
// from the camera 100 units away; the shape under the finger must come first even when a
// neighbour's edge is only half a unit of the picture away.
TEST(PressSweepTest, TheShapeUnderTheRayComesBeforeANeighbourJustBeside) {
  engine::EngineHarness harness;
  auto quad = [](const std::string& name, float x0, float x1) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* collider = object->AddComponent<engine::MeshCollider>();
    collider->SetMesh({{x0, -1, 0}, {x0, 1, 0}, {x1, -1, 0}, {x1, 1, 0}}, {0, 2, 1, 2, 3, 1});
    return collider;
  };
  quad("left", -1.0f, 0.0f);
  quad("right", 0.0f, 1.0f);
  harness.Step();
  const float radius = 0.025f * 5.12f;
  for (float x : {0.006f, 0.02f, 0.1f}) {
    auto hits = engine::PhysicsWorld::Default().SphereCastAll(engine::Ray({x, 0.3f, -100}, {0, 0, 1}), radius, 1000,
                                                             engine::PhysicsWorld::kDefaultRaycastLayers);
    ASSERT_EQ(hits.size(), 2u) << x;
    EXPECT_EQ(hits[0].collider->Object()->Name(), "right") << x;
    EXPECT_NEAR(hits[0].distance, 100 - radius, 1e-5) << x;
    EXPECT_GT(hits[1].distance, hits[0].distance) << x;
  }
}

}  // namespace
