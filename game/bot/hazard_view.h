#pragma once
// What the autoplayer sees on the stage each frame: the things that hurt (each
// one's box, its motion since the last look, how long it has been in view and,
// for an arrow, its colour), the pickups, and the stage's floor, walls and
// ceiling. From that alone it says where a hazard will be a moment ahead, by
// plain motion and by the flight rules a player learns from watching each kind
// of arrow: an arrow waits about a second pointing where it will fly; a red one
// shakes and then dashes at three times its speed the way it turned; a yellow
// one bounces off the stage twice.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "game/bot/shape.h"

namespace qv {
class Engine;
class GameObject;
}  // namespace qv

namespace bot {

enum class Kind { Other, Black, Blue, Green, Red, Yellow, Fire, Rare, kCount };

/// A hazard as seen this frame, with what its look tells of its next moves.
struct Hazard {
  glm::vec2 centre{0};
  glm::vec2 half{0};  // half extents in its own frame
  float cosA = 1, sinA = 0;
  glm::vec2 velocity{0};
  Kind kind = Kind::Other;
  float radius = 0;    // of the circle around its box
  float waitLeft = 0;  // > 0: an arrow still waiting, flying along its point after this
  float dashIn = -1;   // >= 0: a red arrow that turned, dashing along its point after this
  float speed = 0;     // its speed once it flies (or dashes)
  float weight = 1;    // what a touch costs: a fist that throws the character up costs less than a hit
};

/// Something to pick up.
struct Pickup {
  glm::vec2 centre{0};
  float value = 0;
};

/// Where the stage holds the character, as its parts show it now.
struct StageBox {
  float left = -7.7f, right = 7.7f;  // inner faces of the walls
  float ceil = 3.1f;                 // lower face of the ceiling
  float floor = -4.5f;               // upper face of the ground under the character
  glm::vec2 centre{0.3f, -1};
};

/// A hazard's predicted place and pose.
struct Pose {
  glm::vec2 centre;
  float cosA, sinA;
};

class HazardView {
 public:
  /// Looks at every object once: hazards, pickups and stage parts.
  /// `feet`: where the character stands, to tell its floor from other ground.
  void look(qv::Engine& e, double now, float dt, int hearts, glm::vec2 feet);
  /// The next look sees every hazard for the first time (outside a run).
  void forget();

  const std::vector<Hazard>& hazards() const { return hazards_; }
  const std::vector<Pickup>& pickups() const { return pickups_; }
  const StageBox& stage() const { return stage_; }

  /// Where `h` will be `t` seconds from now.
  Pose predict(const Hazard& h, float t) const;
  /// Where `h` will be at each of `steps` steps of `step` seconds: out[k] at (k + 1) * step.
  void predictSteps(const Hazard& h, float step, int steps, Pose* out) const;
  /// A box holding every centre predict() gives for `h` up to `horizon` seconds
  /// ahead: far from it, the hazard need not be predicted step by step.
  void reach(const Hazard& h, float horizon, glm::vec2& lo, glm::vec2& hi) const;

 private:
  struct Seen {
    Shape shape;
    Kind kind = Kind::Other;
    glm::vec2 centre{0};
    glm::vec2 velocity{0};  // as last seen flying steadily
    float angle = 0;
    double firstSeen = 0, launchedAt = -1, turnedAt = -1;
    float launchSpeed = 0;
    unsigned stamp = 0;
  };
  void seeHazard(qv::GameObject& o, double now, float dt, unsigned before, float weight = 1);
  Pose placeAt(const Hazard& h, float t) const;  // predict(), inlined where it runs per step
  /// Picks the objects whose tags make them hazards, pickups or stage parts, in scene order.
  void pick(qv::Engine& e);

  enum class Role : unsigned char { Hazard, Pickup, RightWall, LeftWall, Ceil, Ground };
  struct Picked {
    qv::GameObject* object;
    Role role;
  };
  // Tags change only with the roster (GameObject::rosterClock): picked again once it moves.
  std::vector<Picked> picked_;
  const qv::Engine* pickedOf_ = nullptr;
  uint64_t pickedAt_ = 0;

  std::unordered_map<const qv::GameObject*, Seen> seen_;
  std::vector<Hazard> hazards_;
  std::vector<Pickup> pickups_;
  StageBox stage_;
  std::unordered_map<const qv::GameObject*, std::pair<Shape, unsigned>> parts_;  // stage parts, last look
  std::array<float, static_cast<size_t>(Kind::kCount)> kindSpeed_{};  // learned flight speed per kind
  unsigned stamp_ = 1;
  // The fist that throws the character up: looked for now and then (it comes
  // with an event), followed while it is there.
  qv::Ref<qv::GameObject> fist_;
  double fistSearched_ = -1e9;
};

}  // namespace bot
