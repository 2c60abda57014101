#include "game/bot/move_planner.h"

#include <algorithm>
#include <cmath>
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
constexpr int kActionCount = static_cast<int>(std::size(kActions));

}  // namespace

float gapBetween(const Pose& p, glm::vec2 half, glm::vec2 centre, glm::vec2 boxHalf) {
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

void MovePlanner::simulate(const Body& b, const Action& first, const Action& second, const StageBox& stage,
                           bool resume) {
  const int firstSteps = static_cast<int>(kFirst / kStep + 0.5f);
  Motion m{b.feet, b.velocity, b.grounded, b.onCeil, b.driven};
  int k = 0;
  if (resume) {
    m = mid_;
    k = firstSteps;
  }
  const float floorY = b.floorY;
  for (; k < kSteps; ++k) {
    if (k == firstSteps) mid_ = m;  // where every second press starts from
    const Action& a = k < firstSteps ? first : second;
    glm::vec2& q = m.q;
    glm::vec2& w = m.w;
    if (k == 0 || k == firstSteps) {
      // A fresh press of a direction stops the body's sideways motion first.
      if (a.dir != 0 && a.dir != m.driven) w.x = 0;
      if (a.jump && m.grounded && (k > 0 || b.canJump)) {
        w.y = kJumpSpeed;
        m.grounded = false;
      }
    }
    m.driven = a.dir;
    if (a.dir != 0) {
      w.x = std::clamp(w.x + a.dir * kDrive * kStep, -kTopSpeed, kTopSpeed);
    } else if (m.grounded || m.onCeil) {
      const float slow = kStopping * kStep;
      w.x = std::fabs(w.x) <= slow ? 0 : w.x - std::copysign(slow, w.x);
    }
    // On the ceiling gravity pulls up, until down lets go of it.
    const float g = m.onCeil ? (a.down ? kGravity : -kGravity) : a.down && !m.grounded ? kFastFall : kGravity;
    w.y = std::max(kFallCap, w.y - g * kStep);
    if (m.onCeil && a.down) m.onCeil = false;
    q += w * kStep;
    const bool overFloor = q.x > stage.left - kSolidHalfWidth && q.x < stage.right + kSolidHalfWidth;
    if (q.y <= floorY && w.y <= 0 && overFloor && b.feet.y >= floorY - 0.05f) {
      q.y = floorY;
      w.y = 0;
      m.grounded = true;
    } else if (q.y > floorY + 0.01f) {
      m.grounded = false;
    }
    q.x = std::clamp(q.x, stage.left + kSolidHalfWidth, stage.right - kSolidHalfWidth);
    if (q.y + kHeight > stage.ceil) {
      // A jump that reaches the ceiling sticks to it.
      q.y = stage.ceil - kHeight;
      w.y = std::min(w.y, 0.0f);
      m.onCeil = !a.down;
    }
    path_[k] = q;
  }
}

float MovePlanner::dangerOfPath(const Body& b, const HazardView& view, bool everyHazard, int from, int to) {
  const std::vector<Hazard>& hz = view.hazards();
  if (from == 0) std::fill(hit_.begin(), hit_.end(), 0);
  float danger = 0;
  for (int k = from; k < to; ++k) {
    const float t = (k + 1) * kStep;
    const float weight = 1.0f - 0.5f * t / kHorizon;  // nearer dangers are surer
    const float margin = kNearAtOnce + kNearLater * t / kHorizon;
    const glm::vec2 centre = path_[k] + glm::vec2(0, b.centreUp);
    if (path_[k].y < -4.9f) danger += kLeftStage * weight;
    const int count = everyHazard ? static_cast<int>(hz.size()) : static_cast<int>(relevant_[k].size());
    for (int n = 0; n < count; ++n) {
      const int i = everyHazard ? n : relevant_[k][n];
      if (hit_[i]) continue;
      // Far apart on a world axis even counting the box's whole reach: no need to look closer.
      const Pose& pose = poses_[i * kSteps + k];
      if (std::fabs(pose.centre.x - centre.x) - b.half.x - hz[i].radius >= margin ||
          std::fabs(pose.centre.y - centre.y) - b.half.y - hz[i].radius >= margin)
        continue;
      const float g = gapBetween(pose, hz[i].half, centre, b.half);
      if (g >= margin) continue;
      if (g < 0) {
        danger += kHit * weight * hz[i].weight;
        hit_[i] = 1;  // one touch per hazard
      } else {
        const float m = (margin - g) / margin;
        danger += weight * m * m * hz[i].weight;
      }
    }
  }
  return danger;
}

Choice MovePlanner::plan(const Body& b, const HazardView& view) {
  const std::vector<Hazard>& hz = view.hazards();
  const StageBox& stage = view.stage();
  const int n = static_cast<int>(hz.size());
  poses_.resize(static_cast<size_t>(n) * kSteps);
  relevant_.resize(kSteps);
  hit_.assign(static_cast<size_t>(n), 0);
  // Where every hazard will be at every step, and which ones the character can
  // meet at all by then (it runs at most kTopSpeed and jumps about 1.7 units).
  for (auto& r : relevant_) r.clear();
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < kSteps; ++k) {
      const float t = (k + 1) * kStep;
      const Pose p = view.predict(hz[i], t);
      poses_[i * kSteps + k] = p;
      const float reachX = kTopSpeed * t + b.half.x + hz[i].radius + kNearAtOnce + kNearLater;
      const float lowY = std::min(b.feet.y, b.floorY) - 1, highY = b.feet.y + b.centreUp + 2.6f;
      if (std::fabs(p.centre.x - b.feet.x) > reachX) continue;
      if (p.centre.y + hz[i].radius < lowY || p.centre.y - hz[i].radius > highY) continue;
      relevant_[k].push_back(i);
    }
  }

  const std::vector<Pickup>& items = view.pickups();
  Choice best;
  float bestCost = 1e30f;
  int bestFirst = 0;
  const int firstSteps = static_cast<int>(kFirst / kStep + 0.5f);
  for (int f = 0; f < kActionCount; ++f) {
    // The first press's steps are the same whatever follows: run and score them once.
    simulate(b, kActions[f], kActions[f], stage);
    const float firstDanger = dangerOfPath(b, view, false, 0, firstSteps);
    const std::vector<char> hitFirst = hit_;
    for (int s = 0; s < kActionCount; ++s) {
      if (s > 0 || kActions[f].dir != kActions[s].dir || kActions[f].jump != kActions[s].jump ||
          kActions[f].down != kActions[s].down)
        simulate(b, kActions[f], kActions[s], stage, true);
      hit_ = hitFirst;
      float cost = firstDanger + dangerOfPath(b, view, false, firstSteps, kSteps);
      if (f == 0 && s == 0) best.stillDanger = cost;
      const float danger = cost;
      // A pickup on a safe path is worth going for.
      if (danger < 0.5f) {
        for (const Pickup& it : items) {
          for (int k = 0; k < kSteps; ++k) {
            if (glm::length(path_[k] + glm::vec2(0, b.centreUp) - it.centre) < 0.8f) {
              cost -= 0.3f * it.value * (1.0f - 0.5f * (k + 1) * kStep / kHorizon);
              break;
            }
          }
        }
      }
      // The middle of the stage leaves room both ways.
      const float off =
          (path_[kSteps - 1].x - stage.centre.x) / std::max(1.0f, (stage.right - stage.left) / 2);
      cost += 0.05f * off * off;
      if (kActions[f].jump || kActions[s].jump) cost += kJumpCost;
      if (cost + (f == last_ ? 0 : kSwitch) < bestCost) {
        bestCost = cost + (f == last_ ? 0 : kSwitch);
        bestFirst = f;
        best.danger = danger;
      }
    }
  }
  last_ = bestFirst;
  best.now = kActions[bestFirst];
  return best;
}

int MovePlanner::safestSpot(const Body& b, const std::vector<glm::vec2>& spots, const HazardView& view,
                            float& danger) {
  int best = -1;
  danger = 1e30f;
  for (int i = 0; i < static_cast<int>(spots.size()); ++i) {
    Body there = b;
    there.feet = spots[i];
    there.velocity = glm::vec2(0);
    there.grounded = false;
    there.onCeil = false;
    simulate(there, kActions[0], kActions[0], view.stage());
    // The warp carries the character there in a straight line first.
    const int flight = static_cast<int>(kWarpFlight / kStep);
    for (int k = kSteps - 1; k >= flight; --k) path_[k] = path_[k - flight];
    for (int k = 0; k < flight; ++k)
      path_[k] = glm::mix(b.feet, spots[i], (k + 1) / static_cast<float>(flight));
    const float d = dangerOfPath(there, view, true);
    if (d < danger) {
      danger = d;
      best = i;
    }
  }
  return best;
}

}  // namespace bot
