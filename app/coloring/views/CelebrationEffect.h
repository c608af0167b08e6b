#pragma once

namespace engine {
class ParticleSystem;
}

// The look of the confetti shown when a picture is finished: festive colours, a band
// above the 5.12-unit picture, flakes drifting down over it for a few seconds.
class CelebrationEffect {
 public:
  static void Configure(engine::ParticleSystem& system);
};
