#include "game/arrows/level_manager.h"

#include <iterator>

#include "engine/core/engine.h"
#include "game/arrows/arrow_generator.h"

namespace {

// Span ranges in seconds for the three edge launchers, before the reduction n.
struct Spans {
  float topMin, topMax, rightMin, rightMax, leftMin, leftMax;
};

// The opening burst, then the calm that follows it until the first event.
constexpr Spans kOpening{0.5f, 0.9f, 0.5f, 0.9f, 0.5f, 0.9f};
constexpr float kOpeningSeconds = 4;
constexpr Spans kAfterOpening{0.8f, 2.0f, 5.0f, 7.0f, 5.0f, 7.0f};

// LevelChange: the first row whose bound is above the draw d (0 to 99) sets the level.
struct ChangeRow {
  int below;
  int level;
  Spans spans;
};
constexpr ChangeRow kChangeLevels[] = {
    {60, 1, {1.5f, 3, 1.5f, 3, 1.5f, 3}},           // Normal
    {70, 2, {1.2f, 2.5f, 1.2f, 2.5f, 1.2f, 2.5f}},  // LittleDifficult
    {80, 3, {1.1f, 1.5f, 3, 4.5f, 3, 4.5f}},        // TopMore
    {90, 4, {2.5f, 4, 1.1f, 1.5f, 2.5f, 4}},        // RightMore
    {100, 5, {2.5f, 4, 2.5f, 4, 1.1f, 1.5f}},       // LeftMore
};

// LevelSelect(x) for x = 1 to 6 (5 and 6 alike); other levels change nothing.
constexpr Spans kSelectLevels[] = {
    {1.5f, 3, 1.5f, 3, 1.5f, 3},           // 1
    {1.2f, 1.8f, 1.2f, 1.8f, 1.2f, 1.8f},  // 2
    {0.8f, 1.5f, 3, 4.5f, 3, 4.5f},        // 3
    {2.5f, 4, 0.8f, 1.5f, 2.5f, 4},        // 4
    {2.5f, 4, 2.5f, 4, 0.8f, 1.5f},        // 5
    {2.5f, 4, 2.5f, 4, 0.8f, 1.5f},        // 6
};

// The reduction n by run time: the first row whose bound is above the time.
struct ReductionRow {
  int below;  // run seconds
  float n;    // seconds taken off every span bound
};
constexpr ReductionRow kReductions[] = {
    {15, 0}, {30, 0.08f}, {45, 0.15f}, {60, 0.25f}, {75, 0.35f}, {90, 0.45f}, {105, 0.55f}, {120, 0.65f},
};
constexpr float kLongRunReduction = 0.75f;  // from 120 s on

void setRange(const qv::Ref<ArrowGenerator>& g, float lo, float hi) {
  if (auto* p = g.get()) {
    p->spanMin = lo;
    p->spanMax = hi;
  }
}

}  // namespace

void LevelManager::start() { startRoutine(Opening()); }

qv::Routine LevelManager::Opening() {
  setRange(ToparrowGenerator, kOpening.topMin, kOpening.topMax);
  setRange(RightarrowGenerator, kOpening.rightMin, kOpening.rightMax);
  setRange(LeftarrowGenerator, kOpening.leftMin, kOpening.leftMax);
  co_await qv::wait(kOpeningSeconds);
  setRange(ToparrowGenerator, kAfterOpening.topMin, kAfterOpening.topMax);
  setRange(RightarrowGenerator, kAfterOpening.rightMin, kAfterOpening.rightMax);
  setRange(LeftarrowGenerator, kAfterOpening.leftMin, kAfterOpening.leftMax);
}

void LevelManager::setSpans(float tMin, float tMax, float rMin, float rMax, float lMin, float lMax) {
  setRange(ToparrowGenerator, tMin - n, tMax - n);
  setRange(RightarrowGenerator, rMin - n, rMax - n);
  setRange(LeftarrowGenerator, lMin - n, lMax - n);
}

float LevelManager::reductionFor(int time) {
  for (const ReductionRow& r : kReductions) {
    if (time < r.below) return r.n;
  }
  return kLongRunReduction;
}

void LevelManager::LevelChange(int time) { LevelChangeWith(time, qv::engine().random().range(0, 100)); }

void LevelManager::LevelChangeWith(int time, int d) {
  n = reductionFor(time);
  const ChangeRow* row = &kChangeLevels[std::size(kChangeLevels) - 1];  // a draw past 99 is the last level
  for (const ChangeRow& r : kChangeLevels) {
    if (d < r.below) {
      row = &r;
      break;
    }
  }
  x = row->level;
  const Spans& s = row->spans;
  setSpans(s.topMin, s.topMax, s.rightMin, s.rightMax, s.leftMin, s.leftMax);
}

void LevelManager::LevelSelect(int level) {
  if (level < 1 || level > static_cast<int>(std::size(kSelectLevels))) return;
  const Spans& s = kSelectLevels[level - 1];
  setSpans(s.topMin, s.topMax, s.rightMin, s.rightMax, s.leftMin, s.leftMax);
}
