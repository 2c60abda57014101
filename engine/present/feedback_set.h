#pragma once
// A configured bundle of game-feel effects (screen shake, flash, particles,
// sounds) that the game only plays, stops or pauses. Playing records the
// request in the shared EffectBus, which the camera and screen overlays read.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace qv {

class ParticleSystem;

struct ShakeSpec {
  float duration = 0;  // seconds; 0 = none
  float strength = 0;  // world units
};
struct FlashSpec {
  float duration = 0;  // seconds; 0 = none
  glm::vec4 color{1, 1, 1, 0.6f};
};

class FeedbackSet : public Component {
 public:
  ShakeSpec shake;
  FlashSpec flash;
  std::vector<Ref<ParticleSystem>> particles;
  std::vector<std::string> sounds;
  float soundVolume = 1.0f;
  /// Plays on unscaled time (e.g. during the frozen game-over sequence).
  bool ignoreTimeScale = false;

  void play();
  void stop();
  void pause();
  void resume();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  int playCount() const { return playCount_; }
  /// Longest effect of the set in seconds.
  float duration() const;

  void update() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float age_ = 0;
  int playCount_ = 0;
};

/// Screen-wide effects requested by feedback sets; the presentation layer
/// consumes them. Kept outside the simulation: reading it changes nothing.
class EffectBus {
 public:
  struct Shake {
    float duration, strength;
    double startedAt;  // unscaled seconds
  };
  struct Flash {
    float duration;
    glm::vec4 color;
    double startedAt;
  };
  /// Ignored while the player has screen shake switched off.
  static void shake(float duration, float strength);
  static void setShakeEnabled(bool on);
  static bool shakeEnabled();
  static void flash(float duration, glm::vec4 color);
  static const std::vector<Shake>& shakes();
  static const std::vector<Flash>& flashes();
  /// Drops effects that ended before `now` (unscaled seconds).
  static void prune(double now);
  static void clear();
};

}  // namespace qv
