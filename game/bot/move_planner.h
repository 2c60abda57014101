#pragma once
// The autoplayer's feet: it tries a few button sequences, each a first press
// held for a moment and then a second, runs the character's movement rules a
// second ahead under each (drive, the jump on release, gravity and the fast
// fall, the fall-speed cap, the floor, the walls and the ceiling), and scores
// every path against where the hazards will be. The sequence with the least
// danger wins, and its first press is what the fingers do now.
#include <glm/glm.hpp>
#include <vector>

#include "game/bot/hazard_view.h"

namespace bot {

/// The buttons held: drive direction, jump, down.
struct Action {
  int dir = 0;
  bool jump = false;
  bool down = false;
};

/// The character as seen: its feet, its motion, and its damage box.
struct Body {
  glm::vec2 feet{0};
  glm::vec2 velocity{0};
  bool grounded = true;          // standing on the floor
  bool onCeil = false;           // held against the ceiling (it pulls the character up)
  bool canJump = true;           // a jump can leave now (not one just left)
  glm::vec2 half{0.23f, 0.55f};  // the damage box
  float centreUp = 0.65f;        // its centre above the feet
  int driven = 0;                // the direction held now
  float floorY = -4.5f;          // where it last stood
};

struct Choice {
  Action now;
  float danger = 0;       // of the best sequence
  float stillDanger = 0;  // of standing still
};

class MovePlanner {
 public:
  Choice plan(const Body& body, const HazardView& view);
  /// After plan(): the safest of `spots` to be put at (feet there, let fall and
  /// standing), as its index, with its danger in `danger`; -1 for none.
  int safestSpot(const Body& body, const std::vector<glm::vec2>& spots, const HazardView& view,
                 float& danger);

  static constexpr float kHorizon = 1.0f;  // seconds looked ahead
  static constexpr int kSteps = 30;
  static constexpr float kStep = kHorizon / kSteps;
  static constexpr float kFirst = 0.2f;  // seconds the first press is held

 private:
  // The character's state along a path.
  struct Motion {
    glm::vec2 q, w;
    bool grounded, onCeil;
    int driven;
  };
  /// Fills path_; `resume` starts from the state the last run left at the second press.
  void simulate(const Body& b, const Action& first, const Action& second, const StageBox& stage,
                bool resume = false);
  /// The danger of path_ over steps [from, to); `everyHazard`: not only the ones
  /// within the character's reach from where it is.
  float dangerOfPath(const Body& b, const HazardView& view, bool everyHazard = false, int from = 0,
                     int to = kSteps);

  glm::vec2 path_[kSteps];
  Motion mid_{};
  std::vector<Pose> poses_;                 // hazard i at step k: [i * kSteps + k]
  std::vector<std::vector<int>> relevant_;  // per step, the hazards that may come near
  std::vector<char> hit_;                   // per hazard, already counted in this path
  std::vector<char> taken_;                 // per pickup, already counted in this path
  int last_ = 0;                            // the first press chosen last frame
};

/// How far apart an oriented box and an upright one are along the axis that
/// separates them best (negative: they overlap by that much).
float gapBetween(const Pose& p, glm::vec2 half, glm::vec2 centre, glm::vec2 boxHalf);

}  // namespace bot
