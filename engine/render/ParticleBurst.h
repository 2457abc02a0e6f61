#pragma once
// A short burst of small sprites that fly out from the node and fade (the sparkle on a
// matched pair). Play() starts a burst, replacing one in flight; particles live in the
// node's local units and draw with the node's tint. Without a sprite frame each particle
// is a small square of colour.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/render/SpriteCollection.h"

namespace engine {

class ParticleBurst : public Drawable {
 public:
  int count = 12;
  float minSpeed = 1, maxSpeed = 3;  // local units per second
  float lifetime = 0.6f;             // seconds
  float particleSize = 0.15f;        // local units
  float gravity = 0;                 // local units per second squared, downwards
  Color color = Color::White();
  std::shared_ptr<const SpriteCollection> collection;
  std::string frame;
  bool playOnStart = true;

  void Play();
  bool playing() const { return !particles_.empty(); }
  size_t liveParticles() const { return particles_.size(); }

  void Start() override;
  void Update(float dt) override;
  void Draw(DrawContext& ctx) override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0;
  };
  std::vector<Particle> particles_;
};

}  // namespace engine
