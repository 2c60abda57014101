#include "game/arrows/level_manager.h"

#include "engine/core/engine.h"
#include "game/arrows/arrow_generator.h"

namespace {
void setRange(const qv::Ref<ArrowGenerator>& g, float lo, float hi) {
  if (auto* p = g.get()) {
    p->spanMin = lo;
    p->spanMax = hi;
  }
}
}  // namespace

void LevelManager::start() { startRoutine(Opening()); }

qv::Routine LevelManager::Opening() {
  setRange(ToparrowGenerator, 0.5f, 0.9f);
  setRange(RightarrowGenerator, 0.5f, 0.9f);
  setRange(LeftarrowGenerator, 0.5f, 0.9f);
  co_await qv::wait(4.0f);
  setRange(ToparrowGenerator, 0.8f, 2.0f);
  setRange(RightarrowGenerator, 5.0f, 7.0f);
  setRange(LeftarrowGenerator, 5.0f, 7.0f);
}

void LevelManager::setSpans(float tMin, float tMax, float rMin, float rMax, float lMin, float lMax) {
  setRange(ToparrowGenerator, tMin - n, tMax - n);
  setRange(RightarrowGenerator, rMin - n, rMax - n);
  setRange(LeftarrowGenerator, lMin - n, lMax - n);
}

float LevelManager::reductionFor(int time) {
  if (time < 15) return 0;
  if (time < 30) return 0.08f;
  if (time < 45) return 0.15f;
  if (time < 60) return 0.25f;
  if (time < 75) return 0.35f;
  if (time < 90) return 0.45f;
  if (time < 105) return 0.55f;
  if (time < 120) return 0.65f;
  return 0.75f;
}

void LevelManager::LevelChange(int time) { LevelChangeWith(time, qv::engine().random().range(0, 100)); }

void LevelManager::LevelChangeWith(int time, int d) {
  n = reductionFor(time);
  if (d < 60) {
    x = 1;
    setSpans(1.5f, 3, 1.5f, 3, 1.5f, 3);
  } else if (d < 70) {
    x = 2;
    setSpans(1.2f, 2.5f, 1.2f, 2.5f, 1.2f, 2.5f);
  } else if (d < 80) {
    x = 3;
    setSpans(1.1f, 1.5f, 3, 4.5f, 3, 4.5f);
  } else if (d < 90) {
    x = 4;
    setSpans(2.5f, 4, 1.1f, 1.5f, 2.5f, 4);
  } else {
    x = 5;
    setSpans(2.5f, 4, 2.5f, 4, 1.1f, 1.5f);
  }
}

void LevelManager::LevelSelect(int level) {
  switch (level) {
    case 1:
      setSpans(1.5f, 3, 1.5f, 3, 1.5f, 3);
      break;
    case 2:
      setSpans(1.2f, 1.8f, 1.2f, 1.8f, 1.2f, 1.8f);
      break;
    case 3:
      setSpans(0.8f, 1.5f, 3, 4.5f, 3, 4.5f);
      break;
    case 4:
      setSpans(2.5f, 4, 0.8f, 1.5f, 2.5f, 4);
      break;
    case 5:
    case 6:
      setSpans(2.5f, 4, 2.5f, 4, 0.8f, 1.5f);
      break;
    default:
      break;
  }
}
