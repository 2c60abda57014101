#pragma once
// Homing cursors. As the event (isGenerator) it sends a cursor in from one of
// its spawn points every `homingtime` seconds and ends 3 s after the
// `homingLimit`-th. As a flying cursor it heads for where the target stood when
// it came in, turns on the target once more after `homingtime`, trembles for a
// second and dashes. The target is read through PlayerPositionGet(), so a
// standing scarecrow decoy draws the cursors instead of the character.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

namespace qv {
class Rigidbody2D;
class SpriteRenderer;
class AudioSource;
}  // namespace qv

class Cursor : public EventRoot {
 public:
  static constexpr float kEndDelay = 3;       // seconds from the last counted cursor to the end
  static constexpr float kTremble = 1;        // seconds a cursor trembles before its dash
  static constexpr float kTurnPause = -10;    // clock value after a turn: the next one is 10 s further off
  static constexpr float kRemoveBeyond = 10;  // |x| or |y| past this removes a cursor

  qv::Ref<PlayerInformation> PlayerInfo;  // (cursor) found by tag at creation
  glm::vec3 aim{0.0f};                    // (cursor) last captured target position
  float speed = 0;                        // (cursor) first flight, units/s
  float FullSpeed = 0;                    // (cursor) dash, units/s
  int homing = 0;                         // event: cursors spawned; cursor: aims taken after the first
  int homingLimit = 0;                    // (event) cursors after which the end comes
  float homingtime = 0;                   // event: seconds between cursors; cursor: seconds before its turn
  qv::Ref<qv::Rigidbody2D> rg2d;          // (cursor) its body, without gravity
  float delta = 0;                        // clock, seconds
  std::vector<std::string> sprites;       // (cursor) looks; one is drawn at creation
  qv::Ref<qv::SpriteRenderer> look;       // (cursor) where the drawn look goes
  bool isGenerator = false;
  qv::Template CursolPrefab;             // (event) the cursor
  std::vector<glm::vec2> GenePos;        // (event) spawn points
  qv::Ref<qv::AudioSource> audioSource;  // (cursor) the dash sound

  void start() override;
  void update() override;

  /// The direction of the last turn (or of the first flight).
  glm::vec2 heading() const { return heading_; }
  /// The dash has begun.
  bool dashing() const { return dashing_; }

 private:
  void generatorUpdate();
  void cursorUpdate();
  /// Captures the target into `aim` and turns the up axis towards it.
  glm::vec2 takeAim();
  qv::Routine endAfter();
  qv::Routine dashAfter(glm::vec2 d);

  bool endStarted_ = false;
  bool dashing_ = false;
  glm::vec2 heading_{0, 1};
};
