/*
 * Simulates and draws a one-shot burst of particles. Play fills the list with directions and
 * speeds, Update moves and ages the particles and requests frames while some are left, and Draw
 * derives size and opacity from age alone. The burst is over when the list is empty.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Services.h"

namespace engine {

void ParticleBurst::Start() {
  if (playOnStart) Play();
}

void ParticleBurst::Play() {
  particles_.clear();
  Random& rnd = services().random;
  // With 12 particles each has a 30 degree slot and starts within its first 24 degrees, so
  // neighbours never coincide. At 0 the loop, and its division by n, is skipped.
  const int n = std::clamp(count, 0, 1000);
  for (int i = 0; i < n; ++i) {
    // Evenly spread directions with a little jitter look better than pure chance.
    const float angle = (static_cast<float>(i) + rnd.Unit() * 0.8f) / static_cast<float>(n) * 2 *
                        std::numbers::pi_v<float>;
    const float speed = minSpeed + (maxSpeed - minSpeed) * rnd.Unit();
    particles_.push_back({{}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0});
  }
}

void ParticleBurst::Update(float dt) {
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
  if (!particles_.empty()) RequestFrame();
}

void ParticleBurst::Draw(DrawContext& ctx) {
  const SpriteFrame* f = collection ? collection->Find(frame) : nullptr;
  for (const Particle& p : particles_) {
    const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1;
    Color c = color;
    c.a *= 1 - t;
    // Shrinks to half size by the end: at half the lifetime, 0.75 of the size and half the
    // opacity.
    const float s = particleSize * (1 - 0.5f * t);
    const Rect r{p.position.x - s / 2, p.position.y - s / 2, s, s};
    if (f) {
      ctx.Quad(&collection->image(), r, collection->Uv(*f), c);
    } else {
      ctx.Quad(nullptr, r, {}, c);
    }
  }
}

}  // namespace engine
