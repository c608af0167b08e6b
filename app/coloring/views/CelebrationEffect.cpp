/*
 * Sets up a particle system as a short shower of coloured flakes that starts when it is enabled.
 */
#include "app/coloring/views/CelebrationEffect.h"

#include "engine/particles/particle_system.h"

namespace {
// Text that cannot be parsed gives white.
engine::Color Html(const char* text) { return engine::Color::TryParseHtmlString(text).value_or(engine::Color::White()); }
}  // namespace

void CelebrationEffect::Configure(engine::ParticleSystem& system) {
  system.emitterSize = {6.0f, 0.4f};
  system.emissionRate = 110.0f;
  system.duration = 3.5f;
  // One run emits about 110 x 3.5 = 385 flakes. Each lives longer than the run lasts, so all can
  // be alive together and still fit under this cap.
  system.maxParticles = 500;
  system.startLifetime = 7.0f;
  system.startVelocity = {0.0f, -1.0f, 0.0f};
  system.velocitySpread = 0.7f;
  system.gravity = {0.0f, -0.9f, 0.0f};
  system.startSize = 0.14f;
  system.sizeSpread = 0.05f;
  system.playOnEnable = true;
  system.colors = {Html("#C17DC8"), Html("#FFC94D"), Html("#5CC8E8"), Html("#FF7A8A"), Html("#7BD88F"),
                   Html("#FF9F43")};
}
