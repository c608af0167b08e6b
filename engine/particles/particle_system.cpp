#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {
// Above the picture's own materials, so the flakes fly over shapes and line art.
constexpr int kRenderQueue = 3000;
// Paper confetti is about twice as wide as it is high.
constexpr float kAspect = 0.5f;
// A frame longer than this (a stall) is simulated as this long, so flakes do not jump.
constexpr float kMaxStep = 0.1f;
}  // namespace

float ParticleSystem::Draw(float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(random);
}

void ParticleSystem::Awake() {
  mesh = Mesh::Create("Particles");
  material = Material::Create(ShaderKind::Solid, "Particles");
  material->renderQueue = kRenderQueue;
  auto* renderer = Object()->GetComponent<MeshRenderer>();
  if (!renderer) renderer = Object()->AddComponent<MeshRenderer>();
  renderer->SetMesh(mesh);
  renderer->SetSharedMaterial(material);
}

void ParticleSystem::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::Update() { Simulate(std::min(Time::DeltaTime(), kMaxStep)); }

void ParticleSystem::Play() {
  playing = true;
  playedTime = 0;
  emitDebt = 0;
}

void ParticleSystem::Stop() {
  playing = false;
  particles.clear();
  emitDebt = 0;
  RebuildMesh();
}

void ParticleSystem::Emit() {
  Particle p;
  p.position = {Draw(-0.5f, 0.5f) * emitterSize.x, Draw(-0.5f, 0.5f) * emitterSize.y, 0.0f};
  p.velocity = {startVelocity.x + Draw(-velocitySpread, velocitySpread),
                startVelocity.y + Draw(-velocitySpread, velocitySpread), startVelocity.z};
  p.rotation = Draw(0.0f, 360.0f);
  p.angularVelocity = Draw(-maxAngularVelocity, maxAngularVelocity);
  p.flutterPhase = Draw(0.0f, 2.0f * std::numbers::pi_v<float>);
  p.flutterSpeed = Draw(4.0f, 10.0f);
  p.size = std::max(0.001f, startSize + Draw(-sizeSpread, sizeSpread));
  p.lifetime = startLifetime * Draw(0.75f, 1.0f);
  p.color = colors.empty() ? Color::White()
                           : colors[std::uniform_int_distribution<size_t>(0, colors.size() - 1)(random)];
  particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move what is there, dropping the flakes whose time is up.
  float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    p.flutterPhase += p.flutterSpeed * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing) {
    playedTime += dt;
    bool emitting = duration <= 0 || playedTime <= duration;
    if (emitting) {
      emitDebt += emissionRate * dt;
      while (emitDebt >= 1.0f) {
        emitDebt -= 1.0f;
        if (static_cast<int>(particles.size()) >= maxParticles) continue;
        Emit();
      }
    } else if (particles.empty()) {
      playing = false;
    }
  }
  RebuildMesh();
}

void ParticleSystem::RebuildMesh() {
  // An idle system leaves its empty mesh alone: every rebuild is a new mesh version,
  // which the renderer counts as a change of what it draws.
  if (!mesh || (particles.empty() && mesh->VertexCount() == 0)) return;
  std::vector<Vector3> vertices;
  std::vector<Color> vertexColors;
  std::vector<uint32_t> triangles;
  vertices.reserve(particles.size() * 4);
  vertexColors.reserve(particles.size() * 4);
  triangles.reserve(particles.size() * 6);
  for (const Particle& p : particles) {
    float radians = p.rotation * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    // The flip: the width shrinks to nothing and back as the flake turns over.
    float halfWidth = 0.5f * p.size * std::abs(std::cos(p.flutterPhase));
    float halfHeight = 0.5f * p.size * kAspect;
    // Fade out over the last fifth of the life.
    float remaining = (p.lifetime - p.age) / (0.2f * p.lifetime);
    Color color = p.color;
    color.a *= std::clamp(remaining, 0.0f, 1.0f);
    auto base = static_cast<uint32_t>(vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
      float x = corner[0] * halfWidth, y = corner[1] * halfHeight;
      vertices.push_back({p.position.x + x * c - y * s, p.position.y + x * s + y * c, p.position.z});
      vertexColors.push_back(color);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(base + i);
  }
  mesh->Clear();
  mesh->SetVertices(std::move(vertices));
  mesh->SetColors(std::move(vertexColors));
  mesh->SetTriangles(std::move(triangles));
}

}  // namespace engine
