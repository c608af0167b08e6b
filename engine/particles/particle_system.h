// engine/particles: a small particle system for celebration effects (confetti).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Material;
class Mesh;

// One flake of confetti: where it is, how it moves and turns, and how long it lives.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float rotation = 0;         // degrees about the view axis
  float angularVelocity = 0;  // degrees per second
  float flutterPhase = 0;     // radians; the flake's width follows its cosine (a flip)
  float flutterSpeed = 0;     // radians per second
  float size = 0;
  float age = 0;
  float lifetime = 0;
  Color color;
};

// Emits flakes over a rectangle of its object's local xy plane (centred on the object,
// emitterSize wide and high), moves them under gravity with a little air drag, and
// draws them as one mesh of coloured quads through the MeshRenderer on its object,
// rebuilt each frame while particles live. Play() starts emitting, Stop() ends it and
// clears the flakes; disabling the object stops it too. Simulate() advances by a given
// time so tests can drive it without frames.
class ParticleSystem : public Component {
 public:
  Vector2 emitterSize{5.0f, 0.2f};
  float emissionRate = 90.0f;  // flakes per second while playing
  // 0 emits until Stop(); otherwise emission ends after this many seconds of playing
  // and the system stops by itself once the last flake is gone.
  float duration = 0.0f;
  int maxParticles = 400;
  float startLifetime = 4.0f;
  Vector3 startVelocity{0.0f, -1.2f, 0.0f};
  float velocitySpread = 0.8f;  // each component varies by up to this much
  Vector3 gravity{0.0f, -0.8f, 0.0f};
  float drag = 0.6f;  // per second; keeps paper-like flakes from falling like stones
  float startSize = 0.1f;
  float sizeSpread = 0.04f;
  float maxAngularVelocity = 360.0f;
  bool playOnEnable = false;
  // Colours drawn at random for new flakes; white when empty.
  std::vector<Color> colors;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing; }
  size_t ParticleCount() const { return particles.size(); }
  const std::vector<Particle>& Particles() const { return particles; }
  // Seeds the generator of this system's draws (repeatable tests).
  void SetSeed(uint32_t seed) { random.seed(seed); }

  // Advances the system by dt seconds and rebuilds its mesh.
  void Simulate(float dt);
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Emit();
  void RebuildMesh();

  std::vector<Particle> particles;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  float Draw(float lo, float hi);
  std::mt19937 random{std::random_device{}()};
  bool playing = false;
  float playedTime = 0;
  float emitDebt = 0;  // fractional flakes owed to the emission rate
};

}  // namespace engine
