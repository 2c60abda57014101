#pragma once
// The autoplayer's feet: it tries a few button sequences, each a first press
// held for a moment and then a second, runs the character's movement rules a
// second ahead under each (drive, the jump on release, gravity and the fast
// fall, the fall-speed cap, the floor, the walls and the ceiling), and scores
// every path against where the hazards will be. The sequence with the least
// danger wins, and its first press is what the fingers do now.
// It stays cheap by skipping only work whose result cannot change the choice:
// presses that change nothing share a path, far hazards and paths already above
// the best known are passed over, and the same start reuses last frame's paths.
#include <array>
#include <cstdint>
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
  static constexpr int kActionCount = 7;  // the presses tried
  static constexpr int kFirstSteps = static_cast<int>(kFirst / kStep + 0.5f);
  // The character's state along a path.
  struct Motion {
    glm::vec2 q, w;
    bool grounded, onCeil;
    int driven;
  };
  /// Runs steps [from, to) holding `a`, writing the feet to out[k]; true when
  /// holding down as well would have changed anything (in the air or at the ceiling).
  /// `low` becomes the first step below the stage, if it is still kSteps. The
  /// box [boxLo[k], boxHi[k]], if given, grows to hold each step (`fresh`: starts there).
  bool run(const Body& b, Motion& m, const Action& a, int from, int to, const StageBox& stage, glm::vec2* out,
           int& low, glm::vec2* boxLo = nullptr, glm::vec2* boxHi = nullptr, bool fresh = false) const;
  /// The danger of `path` over steps [from, to). Hazards touched are marked
  /// with the current stamp and listed in touched_.
  /// `press`: the first press whose near lists to use, or -1 for every hazard;
  /// `low`: the path leaves the stage within [from, to). It stops once the
  /// danger passes `limit` (dangers only add up).
  float dangerOf(const glm::vec2* path, const Body& b, const HazardView& view, int from, int to, int press,
                 bool low, float limit = 1e30f);
  /// Fills paths_ for every sequence from `b`, unless it starts as last frame's did.
  void walk(const Body& b, const StageBox& stage);
  /// Fills in the steps of hazard i.
  void pose(const HazardView& view, int i);

  // Distinct paths only: presses that cannot change anything (a jump in the air,
  // down on the floor) share the path of the press without them.
  glm::vec2 paths_[kActionCount * kActionCount][kSteps];
  int pathOf_[kActionCount][kActionCount];    // of each sequence, in paths_
  int firstOf_[kActionCount * kActionCount];  // the first press of each path
  int pathCount_ = 0;
  static constexpr int kWalkKey = 10;
  std::array<std::uint32_t, kWalkKey> walked_{};  // what the paths were walked from
  glm::vec2 allLo_[kSteps], allHi_[kSteps];       // the box around all paths at each step
  glm::vec2 pressLo_[kActionCount][kSteps], pressHi_[kActionCount][kSteps];  // ... those of a first press
  glm::vec2 pathLo_[kActionCount * kActionCount], pathHi_[kActionCount * kActionCount];  // a path's box...
  bool boxed_[kActionCount * kActionCount];   // ... once it is needed
  int lowFrom_[kActionCount * kActionCount];  // the first step below the stage, or kSteps
  float pathDanger_[kActionCount * kActionCount];
  float pathCost_[kActionCount * kActionCount];
  glm::vec2 path_[kSteps];                       // a spot's path
  std::vector<Pose> poses_;                      // hazard i at step k: [i * kSteps + k]
  std::vector<char> posed_;                      // per hazard, poses_ filled this frame
  std::vector<std::vector<int>> relevant_;       // per step, the hazards that may come near
  std::vector<int> near_[kActionCount][kSteps];  // the relevant ones near a first press's paths
  std::vector<int> busy_[kActionCount];          // the steps where a first press has hazards near
  std::vector<unsigned> hit_;                    // per hazard, the stamp of the path that touched it
  unsigned stamp_ = 0;
  std::vector<int> touched_;                  // hazards the last dangerOf() touched
  std::vector<int> firstHits_[kActionCount];  // touched during each first press
  int last_ = 0;                              // the first press chosen last frame
  int lastSecond_ = 0;                        // ... and the second press after it
};

/// How far apart an oriented box and an upright one are along the axis that
/// separates them best (negative: they overlap by that much).
float gapBetween(const Pose& p, glm::vec2 half, glm::vec2 centre, glm::vec2 boxHalf);

}  // namespace bot
