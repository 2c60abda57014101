// The autoplayer's planner, in this order: the movement rules and danger scale
// it plans with, run (one press simulated over a span of frames), dangerOf (a
// path against the hazards), walk (the stage's reachable spots), plan (the
// choice of press) and safestSpot.
#include "game/bot/move_planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace bot {
namespace {

// The character's movement rules, as a player comes to know them.
constexpr float kTopSpeed = 4;      // units/s on the ground and in the air
constexpr float kDrive = 60;        // units/s² of the drive
constexpr float kStopping = 11.8f;  // units/s² of the floor's friction once let go
constexpr float kJumpSpeed = 10;    // units/s upward as the jump leaves
constexpr float kGravity = 3 * 9.81f;
constexpr float kFastFall = 8 * 9.81f;  // down held in the air
constexpr float kFallCap = -8;
constexpr float kSolidHalfWidth = 0.28f;
constexpr float kHeight = 1.3f;
// The danger of a path.
constexpr float kHit = 10;            // a touch predicted
constexpr float kLeftStage = 20;      // below the stage
constexpr float kNearAtOnce = 0.12f;  // clearance wanted now...
constexpr float kNearLater = 0.35f;   // ...and this much more a second ahead, where guesses spread
constexpr float kSwitch = 0.05f;      // keeping one's mind costs nothing
constexpr float kJumpCost = 0.02f;

constexpr float kWarpFlight = 0.3f;  // seconds a warp's tween takes

const Action kActions[] = {{0, false, false}, {-1, false, false}, {1, false, false}, {0, true, false},
                           {-1, true, false}, {1, true, false},   {0, false, true}};

// The press with these buttons, or -1.
int indexOf(const Action& a) {
  for (int i = 0; i < static_cast<int>(std::size(kActions)); ++i)
    if (kActions[i].dir == a.dir && kActions[i].jump == a.jump && kActions[i].down == a.down) return i;
  return -1;
}

// Widens the box [lo, hi] to hold q.
inline void grow(glm::vec2& lo, glm::vec2& hi, glm::vec2 q) {
  lo.x = std::min(lo.x, q.x);
  lo.y = std::min(lo.y, q.y);
  hi.x = std::max(hi.x, q.x);
  hi.y = std::max(hi.y, q.y);
}

// Room for rounding where a bound stands in for the exact test.
constexpr float kSlack = 1e-3f;
constexpr float kPickupSlack = 0.8f + kSlack;  // a pickup this near a step is taken

/// A float's bits, compared exactly (memcpy: the browser build's library has no bit_cast).
std::uint32_t bitsOf(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// gapBetween's sums, inlined into dangerOf, which runs them for every near hazard at every step.
inline __attribute__((always_inline)) float gapOf(const Pose& p, glm::vec2 half, glm::vec2 centre,
                                                  glm::vec2 boxHalf) {
  const glm::vec2 d = p.centre - centre;
  const glm::vec2 u{p.cosA, p.sinA}, v{-p.sinA, p.cosA};
  // The world axes.
  float gap = std::fabs(d.x) - boxHalf.x - (half.x * std::fabs(u.x) + half.y * std::fabs(v.x));
  gap = std::max(gap, std::fabs(d.y) - boxHalf.y - (half.x * std::fabs(u.y) + half.y * std::fabs(v.y)));
  // The box's own axes.
  gap = std::max(
      gap, std::fabs(glm::dot(d, u)) - half.x - (boxHalf.x * std::fabs(u.x) + boxHalf.y * std::fabs(u.y)));
  gap = std::max(
      gap, std::fabs(glm::dot(d, v)) - half.y - (boxHalf.x * std::fabs(v.x) + boxHalf.y * std::fabs(v.y)));
  return gap;
}

}  // namespace

float gapBetween(const Pose& p, glm::vec2 half, glm::vec2 centre, glm::vec2 boxHalf) {
  return gapOf(p, half, centre, boxHalf);
}

bool MovePlanner::run(const Body& b, Motion& m, const Action& a, int from, int to, const StageBox& stage,
                      glm::vec2* out, int& low, glm::vec2* boxLo, glm::vec2* boxHi, bool fresh) const {
  // Held in locals: the stores to `out` would otherwise reload them every step.
  const int dir = a.dir;
  const float floorY = b.floorY, landed = floorY + 0.01f, ceil = stage.ceil;
  const bool fromAbove = b.feet.y >= floorY - 0.05f;
  const float overLeft = stage.left - kSolidHalfWidth, overRight = stage.right + kSolidHalfWidth;
  const float minX = stage.left + kSolidHalfWidth, maxX = stage.right - kSolidHalfWidth;
  const float drive = dir * kDrive * kStep, slow = kStopping * kStep;
  float qx = m.q.x, qy = m.q.y, wx = m.w.x, wy = m.w.y;
  bool grounded = m.grounded, onCeil = m.onCeil, downCounts = false;
  // A fresh press of a direction stops the body's sideways motion first.
  if (dir != 0 && dir != m.driven) wx = 0;
  if (a.jump && grounded && (from > 0 || b.canJump)) {
    wy = kJumpSpeed;
    grounded = false;
  }
  int lowAt = low;
  // One loop per way of keeping the box and per press held, chosen once: no
  // test of them per step.
  enum BoxUse { kNoBox, kFreshBox, kGrowBox };
  const auto steps = [&]<BoxUse use, bool driven, bool down>() {
    for (int k = from; k < to; ++k) {
      if (driven) {
        wx = std::clamp(wx + drive, -kTopSpeed, kTopSpeed);
      } else if (grounded || onCeil) {
        wx = std::fabs(wx) <= slow ? 0 : wx - std::copysign(slow, wx);
      }
      downCounts |= onCeil || !grounded;
      // On the ceiling gravity pulls up, until down lets go of it.
      const float g = onCeil ? (down ? kGravity : -kGravity) : down && !grounded ? kFastFall : kGravity;
      wy = std::max(kFallCap, wy - g * kStep);
      if (onCeil && down) onCeil = false;
      qx += wx * kStep;
      qy += wy * kStep;
      // (The cheap tests first: most steps are in the air or well above the floor.)
      if (qy <= floorY && wy <= 0 && fromAbove && qx > overLeft && qx < overRight) {
        qy = floorY;
        wy = 0;
        grounded = true;
      } else if (qy > landed) {
        grounded = false;
      }
      qx = std::clamp(qx, minX, maxX);
      if (qy + kHeight > ceil) {
        // A jump that reaches the ceiling sticks to it.
        qy = ceil - kHeight;
        wy = std::min(wy, 0.0f);
        onCeil = !down;
        downCounts = true;
      }
      out[k] = glm::vec2(qx, qy);
      if (qy < -4.9f && lowAt == kSteps) lowAt = k;
      if constexpr (use == kFreshBox) {
        boxLo[k] = boxHi[k] = out[k];
      } else if constexpr (use == kGrowBox) {
        boxLo[k] = {std::min(boxLo[k].x, qx), std::min(boxLo[k].y, qy)};
        boxHi[k] = {std::max(boxHi[k].x, qx), std::max(boxHi[k].y, qy)};
      }
    }
  };
  const auto held = [&]<BoxUse use>() {
    if (dir != 0 && !a.down)
      steps.template operator()<use, true, false>();
    else if (dir != 0)
      steps.template operator()<use, true, true>();
    else if (!a.down)
      steps.template operator()<use, false, false>();
    else
      steps.template operator()<use, false, true>();
  };
  if (!boxLo)
    held.template operator()<kNoBox>();
  else if (fresh)
    held.template operator()<kFreshBox>();
  else
    held.template operator()<kGrowBox>();
  low = lowAt;
  m = Motion{{qx, qy}, {wx, wy}, grounded, onCeil, dir};
  return downCounts;
}

float MovePlanner::dangerOf(const glm::vec2* path, const Body& b, const HazardView& view, int from, int to,
                            int press, bool low, float limit) {
  // Per step: how much a danger then counts, and the clearance wanted then.
  static const auto kWeigh = [] {
    std::array<std::pair<float, float>, kSteps> w{};
    for (int k = 0; k < kSteps; ++k) {
      const float t = (k + 1) * kStep;
      w[k] = {1.0f - 0.5f * t / kHorizon,
              kNearAtOnce + kNearLater * t / kHorizon};  // nearer dangers are surer
    }
    return w;
  }();
  const Hazard* hz = view.hazards().data();
  const int all = static_cast<int>(view.hazards().size());
  const Pose* poses = poses_.data();
  unsigned* hit = hit_.data();
  const unsigned stamp = stamp_;
  const glm::vec2 half = b.half;
  const float up = b.centreUp;
  touched_.clear();
  float danger = 0;
  // Listed: press's near hazards at each step; else every hazard (a spot's path).
  const auto step = [&]<bool listed>(int k) {
    const auto [weight, margin] = kWeigh[k];
    const glm::vec2 centre = path[k] + glm::vec2(0, up);
    if (path[k].y < -4.9f) danger += kLeftStage * weight;
    const int* list = listed ? near_[press][k].data() : nullptr;
    const int count = listed ? static_cast<int>(near_[press][k].size()) : all;
    for (int n = 0; n < count; ++n) {
      const int i = listed ? list[n] : n;
      if (hit[i] == stamp) continue;
      // Far apart on a world axis even counting the box's whole reach: no need to look closer.
      const Pose& pose = poses[i * kSteps + k];
      const Hazard& h = hz[i];
      if (std::fabs(pose.centre.x - centre.x) - half.x - h.radius >= margin ||
          std::fabs(pose.centre.y - centre.y) - half.y - h.radius >= margin)
        continue;
      const float g = gapOf(pose, h.half, centre, half);
      if (g >= margin) continue;
      if (g < 0) {
        danger += kHit * weight * h.weight;
        hit[i] = stamp;  // one touch per hazard
        touched_.push_back(i);
      } else {
        const float m = (margin - g) / margin;
        danger += weight * m * m * h.weight;
      }
    }
  };
  // Steps with no hazard near and the stage under the feet add nothing.
  if (press < 0) {
    for (int k = from; k < to && danger <= limit; ++k) step.template operator()<false>(k);
  } else if (low) {
    for (int k = from; k < to && danger <= limit; ++k) step.template operator()<true>(k);
  } else {
    // busy_ runs in step order, and a danger past the limit stays past it.
    for (int k : busy_[press]) {
      if (k < from) continue;
      if (k >= to || danger > limit) break;
      step.template operator()<true>(k);
    }
  }
  return danger;
}

void MovePlanner::pose(const HazardView& view, int i) {
  const Hazard& h = view.hazards()[i];
  view.predictSteps(h, kStep, kSteps, &poses_[i * kSteps]);
  posed_[i] = 1;
}

void MovePlanner::walk(const Body& b, const StageBox& stage) {
  // The same start as last frame (standing still, say) walks the same paths.
  const std::array<std::uint32_t, kWalkKey> key{
      bitsOf(b.feet.x),
      bitsOf(b.feet.y),
      bitsOf(b.velocity.x),
      bitsOf(b.velocity.y),
      bitsOf(b.floorY),
      bitsOf(stage.left),
      bitsOf(stage.right),
      bitsOf(stage.ceil),
      static_cast<std::uint32_t>(b.driven),
      (b.grounded ? 1u : 0u) | (b.onCeil ? 2u : 0u) | (b.canJump ? 4u : 0u)};
  if (pathCount_ > 0 && key == walked_) return;
  walked_ = key;
  // The paths: each first press's steps once, then each second press that can
  // change anything from where the first one leaves the character.
  // Whether down could change anything after each press (unknown: it could).
  bool downFirst[kActionCount], downSecond[kActionCount][kActionCount];
  std::fill(std::begin(downFirst), std::end(downFirst), true);
  std::fill(&downSecond[0][0], &downSecond[0][0] + kActionCount * kActionCount, true);
  Motion mid[kActionCount];
  int paths = 0;
  for (int f = 0; f < kActionCount; ++f) {
    const Action& a = kActions[f];
    int same = f;
    if (a.jump && !(b.grounded && b.canJump))
      same = indexOf({a.dir, false, a.down});
    else if (a.down)
      if (const int g = indexOf({a.dir, a.jump, false}); g >= 0 && g < f && !downFirst[g]) same = g;
    if (same >= 0 && same < f) {
      for (int s = 0; s < kActionCount; ++s) pathOf_[f][s] = pathOf_[same][s];
      continue;
    }
    Motion m{b.feet, b.velocity, b.grounded, b.onCeil, b.driven};
    glm::vec2 first[kSteps];
    int firstLow = kSteps;
    downFirst[f] = run(b, m, a, 0, kFirstSteps, stage, first, firstLow, pressLo_[f], pressHi_[f], true);
    mid[f] = m;
    for (int s = 0; s < kActionCount; ++s) {
      const Action& c = kActions[s];
      int other = s;
      if (c.jump && !m.grounded)
        other = indexOf({c.dir, false, c.down});
      else if (c.down)
        if (const int g = indexOf({c.dir, c.jump, false}); g >= 0 && g < s && !downSecond[f][g]) other = g;
      if (other >= 0 && other < s) {
        pathOf_[f][s] = pathOf_[f][other];
        continue;
      }
      glm::vec2* to = paths_[paths];
      std::copy(first, first + kFirstSteps, to);
      Motion second = mid[f];
      lowFrom_[paths] = firstLow;
      downSecond[f][s] = run(b, second, c, kFirstSteps, kSteps, stage, to, lowFrom_[paths], pressLo_[f],
                             pressHi_[f], s == 0);
      firstOf_[paths] = f;
      pathOf_[f][s] = paths++;
    }
  }
  pathCount_ = paths;
  std::fill(boxed_, boxed_ + paths, false);
  // The box around all paths at each step, from those of each first press.
  for (int k = 0; k < kSteps; ++k) {
    allLo_[k] = allHi_[k] = paths_[0][k];
    for (int f = 0; f < kActionCount; ++f)
      if (firstOf_[pathOf_[f][0]] == f) {
        grow(allLo_[k], allHi_[k], pressLo_[f][k]);
        grow(allLo_[k], allHi_[k], pressHi_[f][k]);
      }
  }
}

Choice MovePlanner::plan(const Body& b, const HazardView& view) {
  static_assert(kActionCount == static_cast<int>(std::size(kActions)));
  const std::vector<Hazard>& hz = view.hazards();
  const StageBox& stage = view.stage();
  const int n = static_cast<int>(hz.size());
  poses_.resize(static_cast<size_t>(n) * kSteps);
  posed_.assign(static_cast<size_t>(n), 0);
  hit_.resize(static_cast<size_t>(n), 0);
  relevant_.resize(kSteps);
  // Where every hazard will be at every step, and which ones the character can
  // meet at all by then (it runs at most kTopSpeed and jumps about 1.7 units).
  // One whose whole reach a second ahead stays out of that is not followed.
  for (auto& r : relevant_) r.clear();
  const float lowY = std::min(b.feet.y, b.floorY) - 1, highY = b.feet.y + b.centreUp + 2.6f;
  float runReach[kSteps];  // how far the body can run by each step, and its half width: summed once
  for (int k = 0; k < kSteps; ++k) runReach[k] = kTopSpeed * ((k + 1) * kStep) + b.half.x;
  for (int i = 0; i < n; ++i) {
    const float radius = hz[i].radius;
    glm::vec2 lo, hi;
    view.reach(hz[i], kHorizon + kSlack, lo, hi);
    const float away = std::max(lo.x - b.feet.x, b.feet.x - hi.x);
    if (away > kTopSpeed * (kHorizon + kSlack) + b.half.x + radius + kNearAtOnce + kNearLater + kSlack ||
        hi.y + radius < lowY - kSlack || lo.y - radius > highY + kSlack)
      continue;
    pose(view, i);
    for (int k = 0; k < kSteps; ++k) {
      const Pose& p = poses_[i * kSteps + k];
      const float reachX = runReach[k] + radius + kNearAtOnce + kNearLater;
      if (std::fabs(p.centre.x - b.feet.x) > reachX) continue;
      if (p.centre.y + radius < lowY || p.centre.y - radius > highY) continue;
      relevant_[k].push_back(i);
    }
  }

  walk(b, stage);
  const int paths = pathCount_;

  // Per step, the hazards near the box around every path, and of those the ones
  // near the paths of each first press: the others are passed over by all of them.
  // (Each hazard's reach is summed once per step; the rounding that moves is far
  // inside kSlack, which dangerOf's own test does not have.)
  const auto away = [](glm::vec2 c, glm::vec2 lo, glm::vec2 hi) {
    return glm::vec2(std::max(lo.x - c.x, c.x - hi.x), std::max(lo.y - c.y, c.y - hi.y));
  };
  const glm::vec2 lift(0, b.centreUp);
  int presses[kActionCount], pressCount = 0;
  for (int f = 0; f < kActionCount; ++f) {
    busy_[f].clear();
    if (firstOf_[pathOf_[f][0]] == f) presses[pressCount++] = f;
  }
  for (int k = 0; k < kSteps; ++k) {
    const float t = (k + 1) * kStep;
    const float margin = kNearAtOnce + kNearLater * t / kHorizon + kSlack;
    for (int n = 0; n < pressCount; ++n) near_[presses[n]][k].clear();
    unsigned busy = 0;  // bit f: press f has a hazard near
    const glm::vec2 allLo = allLo_[k] + lift, allHi = allHi_[k] + lift;
    for (int i : relevant_[k]) {
      const glm::vec2 c = poses_[i * kSteps + k].centre;
      const glm::vec2 reach = b.half + glm::vec2(hz[i].radius + margin);
      const glm::vec2 d = away(c, allLo, allHi);
      if (!(d.x < reach.x && d.y < reach.y)) continue;
      for (int n = 0; n < pressCount; ++n) {
        const int f = presses[n];
        const glm::vec2 e = away(c, pressLo_[f][k] + lift, pressHi_[f][k] + lift);
        if (e.x < reach.x && e.y < reach.y) {
          near_[f][k].push_back(i);
          busy |= 1u << f;
        }
      }
    }
    for (; busy; busy &= busy - 1) busy_[__builtin_ctz(busy)].push_back(k);
  }

  // The danger of each first press's steps, then of each path's rest after them.
  float firstDanger[kActionCount];
  for (int f = 0; f < kActionCount; ++f) {
    const int p = pathOf_[f][0];
    if (firstOf_[p] != f) continue;
    ++stamp_;
    firstDanger[f] = dangerOf(paths_[p], b, view, 0, kFirstSteps, f, lowFrom_[p] < kFirstSteps);
    firstHits_[f] = touched_;
  }
  const std::vector<Pickup>& items = view.pickups();
  float bonus = 0;  // the most the pickups can take off a path's cost
  for (const Pickup& it : items) bonus += 0.3f * it.value;
  // What each path's sequences add to it at the least: a jump, a change of mind.
  float least[kActionCount * kActionCount];
  std::fill(least, least + paths, 1e30f);
  for (int f = 0; f < kActionCount; ++f)
    for (int s = 0; s < kActionCount; ++s) {
      const int p = pathOf_[f][s];
      const float add = (kActions[f].jump || kActions[s].jump ? kJumpCost : 0) + (f == last_ ? 0 : kSwitch);
      least[p] = std::min(least[p], add);
    }
  // The paths of last frame's sequence (the likely choice) and of standing still
  // are weighed in full first; any other is dropped as soon as its danger so far
  // puts it above the best sequence known, which it then cannot beat.
  float known = 1e30f;
  const auto weigh = [&](int p, bool full) {
    const int f = firstOf_[p];
    const glm::vec2* to = paths_[p];
    // The middle of the stage leaves room both ways.
    const float off = (to[kSteps - 1].x - stage.centre.x) / std::max(1.0f, (stage.right - stage.left) / 2);
    const float offCost = 0.05f * off * off;
    // (With room for the rounding of the sums, which grows with their size.)
    const float room = kSlack * (1 + std::fabs(known) + bonus + firstDanger[f]);
    const float limit = full ? 1e30f : known + room + bonus - offCost - least[p] - firstDanger[f];
    ++stamp_;
    for (int i : firstHits_[f]) hit_[i] = stamp_;
    const float rest = dangerOf(to, b, view, kFirstSteps, kSteps, f, lowFrom_[p] < kSteps, limit);
    if (rest > limit) {
      pathCost_[p] = 1e30f;  // above the best: out of the running
      return;
    }
    const float danger = firstDanger[f] + rest;
    float cost = danger;
    // A pickup on a safe path is worth going for.
    if (danger < 0.5f) {
      if (!items.empty() && !boxed_[p]) {
        pathLo_[p] = pathHi_[p] = to[0];
        for (int k = 1; k < kSteps; ++k) grow(pathLo_[p], pathHi_[p], to[k]);
        boxed_[p] = true;
      }
      const glm::vec2 lo = pathLo_[p], hi = pathHi_[p];
      for (const Pickup& it : items) {
        // Out of reach of the whole path: no step comes near it.
        const glm::vec2 c = it.centre - glm::vec2(0, b.centreUp);
        if (c.x < lo.x - kPickupSlack || c.x > hi.x + kPickupSlack || c.y < lo.y - kPickupSlack ||
            c.y > hi.y + kPickupSlack)
          continue;
        for (int k = 0; k < kSteps; ++k) {
          if (glm::length(to[k] + glm::vec2(0, b.centreUp) - it.centre) < 0.8f) {
            cost -= 0.3f * it.value * (1.0f - 0.5f * (k + 1) * kStep / kHorizon);
            break;
          }
        }
      }
    }
    cost += offCost;
    pathDanger_[p] = danger;
    pathCost_[p] = cost;
    known = std::min(known, cost + least[p]);
  };
  bool weighed[kActionCount * kActionCount] = {};
  const int still = pathOf_[0][0];
  weigh(still, true);
  weighed[still] = true;
  if (const int likely = pathOf_[last_][lastSecond_]; !weighed[likely]) {
    weigh(likely, true);
    weighed[likely] = true;
  }
  for (int p = 0; p < paths; ++p)
    if (!weighed[p]) weigh(p, false);

  Choice best;
  float bestCost = 1e30f;
  int bestFirst = 0, bestSecond = 0;
  for (int f = 0; f < kActionCount; ++f) {
    for (int s = 0; s < kActionCount; ++s) {
      const int p = pathOf_[f][s];
      float cost = pathCost_[p];
      if (cost >= 1e30f) continue;
      if (f == 0 && s == 0) best.stillDanger = pathDanger_[p];
      if (kActions[f].jump || kActions[s].jump) cost += kJumpCost;
      if (cost + (f == last_ ? 0 : kSwitch) < bestCost) {
        bestCost = cost + (f == last_ ? 0 : kSwitch);
        bestFirst = f;
        bestSecond = s;
        best.danger = pathDanger_[p];
      }
    }
  }
  last_ = bestFirst;
  lastSecond_ = bestSecond;
  best.now = kActions[bestFirst];
  return best;
}

int MovePlanner::safestSpot(const Body& b, const std::vector<glm::vec2>& spots, const HazardView& view,
                            float& danger) {
  const int n = static_cast<int>(view.hazards().size());
  for (int i = 0; i < n; ++i)
    if (!posed_[i]) pose(view, i);
  int best = -1;
  danger = 1e30f;
  for (int i = 0; i < static_cast<int>(spots.size()); ++i) {
    Body there = b;
    there.feet = spots[i];
    there.velocity = glm::vec2(0);
    there.grounded = false;
    there.onCeil = false;
    Motion m{there.feet, there.velocity, there.grounded, there.onCeil, there.driven};
    int low = kSteps;
    run(there, m, kActions[0], 0, kFirstSteps, view.stage(), path_, low);
    run(there, m, kActions[0], kFirstSteps, kSteps, view.stage(), path_, low);
    // The warp carries the character there in a straight line first.
    const int flight = static_cast<int>(kWarpFlight / kStep);
    for (int k = kSteps - 1; k >= flight; --k) path_[k] = path_[k - flight];
    for (int k = 0; k < flight; ++k)
      path_[k] = glm::mix(b.feet, spots[i], (k + 1) / static_cast<float>(flight));
    ++stamp_;
    const float d = dangerOf(path_, there, view, 0, kSteps, -1, true);
    if (d < danger) {
      danger = d;
      best = i;
    }
  }
  return best;
}

}  // namespace bot
