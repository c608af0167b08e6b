// Queries over a picture of N flat shapes tiled over 5.12 x 5.12 world units, as the
// coloring scene lays them out; each shape is a fan of 32 triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/testing/engine_harness.h"

namespace {

struct Picture {
  std::vector<engine::MeshCollider*> colliders;
  float cell = 0;
};

// A 32-gon fan of the given radius, counter-clockwise: its front faces the camera.
void FanMesh(float radius, std::vector<engine::Vector3>& points, std::vector<uint32_t>& indices) {
  points.assign(1, {0, 0, 0});
  indices.clear();
  for (int i = 0; i < 32; ++i) {
    float a = static_cast<float>(i) / 32.0f * 6.2831853f;
    points.push_back({radius * std::cos(a), radius * std::sin(a), 0});
  }
  for (uint32_t i = 0; i < 32; ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % 32});
}

Picture Build(int count, bool checkEach) {
  Picture picture;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  picture.cell = 5.12f / static_cast<float>(side);
  std::vector<engine::Vector3> points;
  std::vector<uint32_t> indices;
  FanMesh(picture.cell * 0.6f, points, indices);
  for (int i = 0; i < count; ++i) {
    auto* object = engine::GameObject::Create("shape");
    object->SetLocalPosition({-2.56f + (static_cast<float>(i % side) + 0.5f) * picture.cell,
                              2.56f - (static_cast<float>(i / side) + 0.5f) * picture.cell, 0});
    auto* collider = object->AddComponent<engine::MeshCollider>();
    collider->SetMesh(points, indices);
    picture.colliders.push_back(collider);
    if (checkEach) {  // what the shape builder does: a radius-0.4 sphere from the camera
      engine::RaycastHit hit;
      benchmark::DoNotOptimize(collider->SphereCast(
          engine::Ray({0, 0, -10}, object->Position() - engine::Vector3{0, 0, -10}), 0.4f, hit, 12.0f));
    }
  }
  return picture;
}

// Adding N colliders, each followed by the reachability sphere cast of the shape builder.
void BM_AddAndCheckColliders(benchmark::State& state) {
  for (auto _ : state) {
    engine::EngineHarness h;
    Build(static_cast<int>(state.range(0)), true);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddAndCheckColliders)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// One tap: a ray and a sphere of radius 0.025 x an orthographic size of 3.
void BM_TapQuery(benchmark::State& state) {
  engine::EngineHarness h;
  Build(static_cast<int>(state.range(0)), false);
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> u(-2.5f, 2.5f);
  std::vector<engine::RaycastHit> hits;
  for (auto _ : state) {
    engine::Ray ray({u(gen), u(gen), -10}, {0, 0, 1});
    engine::RaycastHit hit;
    benchmark::DoNotOptimize(engine::PhysicsWorld::Default().Raycast(ray, hit));
    engine::PhysicsWorld::Default().SphereCastAll(ray, 0.075f, engine::PhysicsWorld::kInfinity,
                                                  engine::PhysicsWorld::kDefaultRaycastLayers, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_TapQuery)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The all-hits sphere of the reachability test (radius 0.4) over a full picture: the
// price of asking the whole world instead of the one collider.
void BM_WideSphereCastAll(benchmark::State& state) {
  engine::EngineHarness h;
  Build(static_cast<int>(state.range(0)), false);
  std::vector<engine::RaycastHit> hits;
  for (auto _ : state) {
    engine::PhysicsWorld::Default().SphereCastAll(engine::Ray({0, 0, -10}, {0.1f, 0.1f, 10}), 0.4f, 12.0f,
                                                  engine::PhysicsWorld::kDefaultRaycastLayers, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_WideSphereCastAll)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
