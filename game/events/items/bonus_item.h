#pragma once
// One balloon or present: floats along a curve or falls, and when the character
// touches it ("score") it opens, pops its coins one by one, shows its score
// figure and goes. Its spawner sets thisScore and scoreNum before start().
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/run/score_pickup.h"

namespace qv {
class Rigidbody2D;
class Collider2D;
}  // namespace qv

class BonusItem : public ScorePickup {
 public:
  enum class bonus { baloon = 0 };

  int scoreNum = 0;
  bool isFall = false;  // a falling present; otherwise a floating balloon
  bonus bo = bonus::baloon;
  std::array<glm::vec3, 4> baloonAim{};  // waypoints, local coordinates
  qv::Tween sequence;                    // the running flight
  qv::Ref<qv::Rigidbody2D> rigid2D;
  float s = -1.5f;  // lowest vertical velocity of a present
  qv::Ref<qv::Collider2D> collider2d;
  qv::Ref<qv::GameObject> a, b;      // hidden / shown when opened
  std::string OpenPresent;           // the opened picture
  qv::Ref<qv::SpriteRenderer> look;  // whose picture switches to OpenPresent
  qv::Ref<qv::AudioSource> open, CoinAudio;
  qv::Template scorePrefab;  // the coin
  std::array<int, 6> CoinCount{};
  std::array<float, 6> waitTime{};
  qv::Ref<qv::SpriteRenderer> score;  // shows the score figure after the coins
  std::array<std::string, 6> ScoreSprites{};

  float flightMin = 7, flightMax = 9;  // seconds of a balloon's flight
  float fallLimitY = -5;               // a present below this goes

  void start() override;
  void update() override;

  /// The opening. The character starts it on its own behaviour after paying thisScore.
  qv::Routine DestroyObj() override;
};
