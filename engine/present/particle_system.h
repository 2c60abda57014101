#pragma once
// A particle effect's state: playing, stopped, and a "has stopped" notification.
// The drawing layer emits the visible particles from these settings with its
// own random source, so effects never disturb the seeded game simulation.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace qv {

class ParticleSystem : public Component {
 public:
  // Settings for the drawing layer.
  std::string sprite = "fx_spark";
  glm::vec4 color{1, 1, 1, 1};
  float duration = 0.5f;  // seconds of emission (game time)
  bool loop = false;
  int burst = 12;         // particles emitted at play
  float rate = 0;         // particles per second while emitting
  float lifetime = 0.5f;  // seconds each particle lives
  float speed = 2.0f;     // world units per second
  float size = 0.3f;      // world units
  float gravity = 0;      // world units per second squared, downward
  bool playOnAwake = false;
  std::function<void()> onStopped;

  void play();
  /// Stops emitting; already emitted particles fade out (the "has stopped"
  /// notification comes after their lifetime).
  void stop();
  bool isPlaying() const { return emitting_; }
  bool isStopped() const { return !emitting_ && !alive_; }
  int playCount() const { return playCount_; }
  /// Game seconds since the last play().
  float age() const { return age_; }

  void awake() override;
  void update() override;

 private:
  bool emitting_ = false;
  bool alive_ = false;  // particles still on screen
  float age_ = 0;
  float stopAge_ = 0;
  int playCount_ = 0;
};

}  // namespace qv
