/*
 * Steps a particle system by hand in small time slices and checks how many flakes live, how they
 * move and what mesh they produce. With 100 flakes a second and a lifetime of 2 seconds, the
 * expected counts follow from the simulated time. Emission and playing are separate: a system
 * whose duration is over plays on until its last flake dies.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/engine_harness.h"

namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<engine::EngineHarness>();
    object = engine::GameObject::Create("Confetti");
    system = object->AddComponent<engine::ParticleSystem>();
    // A fixed seed makes each run draw the same random values.
    system->SetSeed(7);
    system->emissionRate = 100;
    system->startLifetime = 2;
    system->maxParticles = 1000;
  }
  std::unique_ptr<engine::EngineHarness> harness;
  engine::GameObject* object = nullptr;
  engine::ParticleSystem* system = nullptr;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWithinTheCapAndDrawsOneQuadPerFlake) {
  struct Case {
    int cap;
    float seconds;
    size_t expected;
  };
  for (const Case& c : std::vector<Case>{{1000, 0.5f, 50}, {1000, 1.0f, 100}, {30, 1.0f, 30}}) {
    // Each case has to begin with no flakes. They live 2 seconds, so the 50 of the first case
    // would otherwise still count in the second.
    system->Stop();
    system->maxParticles = c.cap;
    system->Play();
    // Adding 0.5 rounds to the nearest step count before the cast cuts it off: 0.5 s gives 50
    // steps of 0.01 s.
    for (int i = 0; i < static_cast<int>(c.seconds * 100 + 0.5f); ++i) system->Simulate(0.01f);
    EXPECT_NEAR(static_cast<double>(system->ParticleCount()), static_cast<double>(c.expected), 1.0) << c.cap;
    // A quad has four vertices and two triangles of three indices, so 50 flakes give 200 vertices
    // and 300 indices.
    EXPECT_EQ(system->GetMesh()->VertexCount(), system->ParticleCount() * 4);
    EXPECT_EQ(system->GetMesh()->Triangles().size(), system->ParticleCount() * 6);
  }
  EXPECT_EQ(object->GetComponent<engine::MeshRenderer>()->GetMeshOverride(), system->GetMesh());
}

TEST_F(ParticleSystemTest, FlakesFallAndFadeAndDieAtTheEndOfTheirLife) {
  system->colors = {engine::Color(1, 0, 0, 1)};
  system->emissionRate = 50;  // one flake in the first 0.02 s
  system->Play();
  system->Simulate(0.02f);
  // Switched off so that the single flake stays the only one and index 0 keeps meaning it.
  system->emissionRate = 0;
  ASSERT_EQ(system->ParticleCount(), 1u);
  float startY = system->Particles()[0].position.y;
  for (int i = 0; i < 100; ++i) system->Simulate(0.01f);  // one second: falling
  ASSERT_EQ(system->ParticleCount(), 1u);
  EXPECT_LT(system->Particles()[0].position.y, startY);
  EXPECT_EQ(system->Particles()[0].color.r, 1.0f);
  for (int i = 0; i < 150; ++i) system->Simulate(0.01f);  // past the longest life
  EXPECT_EQ(system->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndThePlayOnceTheLastFlakeIsGone) {
  system->duration = 0.5f;
  system->Play();
  for (int i = 0; i < 100; ++i) system->Simulate(0.01f);
  size_t atOneSecond = system->ParticleCount();
  // 100 a second for 0.5 s makes 50; one more is allowed for rounding of the time steps.
  EXPECT_LE(atOneSecond, 51u);
  // Emission ended at 0.5 s, but the flakes are not yet 2 seconds old.
  EXPECT_TRUE(system->IsPlaying());
  for (int i = 0; i < 300; ++i) system->Simulate(0.01f);
  EXPECT_EQ(system->ParticleCount(), 0u);
  EXPECT_FALSE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, StartsWithItsObjectAndStopsAndClearsWhenItIsSwitchedOff) {
  // Switched off first, so that the flag is set before the activation that has to act on it.
  object->SetActive(false);
  system->playOnEnable = true;
  object->SetActive(true);
  EXPECT_TRUE(system->IsPlaying());
  harness->RunFor(0.5);
  EXPECT_GT(system->ParticleCount(), 0u);
  object->SetActive(false);
  EXPECT_FALSE(system->IsPlaying());
  EXPECT_EQ(system->ParticleCount(), 0u);
  EXPECT_EQ(system->GetMesh()->VertexCount(), 0u);
}

}  // namespace

namespace {

// Every rebuilt mesh is a change the renderer redraws for, so a system with no
// flakes must leave its empty mesh as it is, frame after frame.
TEST_F(ParticleSystemTest, AnIdleSystemLeavesItsEmptyMeshUnchanged) {
  system->duration = 0.1f;
  system->Play();
  for (int i = 0; i < 300; ++i) system->Simulate(0.01f);  // emits, then every flake dies
  ASSERT_EQ(system->ParticleCount(), 0u);
  ASSERT_EQ(system->GetMesh()->VertexCount(), 0u);
  const auto version = system->GetMesh()->Version();
  // The steps go on with nothing alive; a rebuild, even to the same empty mesh, would show as a
  // new version.
  for (int i = 0; i < 10; ++i) system->Simulate(0.01f);
  EXPECT_EQ(system->GetMesh()->Version(), version);
}

}  // namespace
