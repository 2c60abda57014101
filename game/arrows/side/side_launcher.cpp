/*
 * Adds up frame time until it passes the drawn pause, then launches one random template; volleys
 * share the launch step but leave the clock alone.
 */
#include "game/arrows/side/side_launcher.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/arrows/arrow_stats.h"

// Checks on past the first problem, so one call logs every empty slot by its index.
bool SideArrowLauncher::validate(const char* name) const {
  bool ok = true;
  if (Arrows.empty()) {
    qv::Log::write(std::string(name) + ": the arrow table is empty");
    ok = false;
  }
  for (size_t i = 0; i < Arrows.size(); ++i)
    if (!Arrows[i]) {
      qv::Log::write(std::string(name) + ": Arrows[" + std::to_string(i) + "] template is empty");
      ok = false;
    }
  if (spanMax <= spanMin) {
    qv::Log::write(std::string(name) + ": spanMax must be above spanMin");
    ok = false;
  }
  return ok;
}

void SideArrowLauncher::update() {
  delta += qv::Time::deltaTime();
  if (delta <= span) return;
  delta = 0;
  auto& rnd = qv::engine().random();
  // Whole seconds with spanMax excluded: bounds 2 and 5 give a pause of 2, 3 or 4.
  span = static_cast<float>(rnd.range(spanMin, spanMax));
  if (Arrows.empty()) return;
  number = rnd.range(0, static_cast<int>(Arrows.size()));
  launch(number);
}

qv::GameObject& SideArrowLauncher::launch(int index) {
  RangeMin = -2;
  RangeMax = 4;
  pxy = qv::engine().random().range(RangeMin, RangeMax);
  qv::GameObject& copy =
      ArrowStats::spawn(Arrows[static_cast<size_t>(index)], {arrowStartPosX, static_cast<float>(pxy), 0});
  go = copy;
  return copy;
}

// Index and template are checked once here because launch indexes the table unchecked; a count of
// zero or less launches nothing.
void SideArrowLauncher::many(int a, int c) {
  if (c < 0 || c >= static_cast<int>(Arrows.size()) || !Arrows[static_cast<size_t>(c)]) {
    qv::Log::writef("side volley: no template at index %d", c);
    return;
  }
  for (int i = 0; i < a; ++i) launch(c);
}
