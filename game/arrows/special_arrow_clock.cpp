/*
 * Fires one arrow from a random edge each time the clock passes its span, taking it from the rare
 * or the fire table. Both tables hold three templates in edge order: top, right, left. References
 * to launched rare arrows are kept in rares_, so that fire can cap how many stand at once.
 */
#include "game/arrows/special_arrow_clock.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/arrows/arrow_stats.h"

bool SpecialArrowClock::validate() const {
  bool ok = true;
  auto check = [&ok](const std::vector<qv::Template>& t, const char* name) {
    if (t.size() != 3) {
      qv::Log::write(std::string("SpecialArrowClock: ") + name + " template table needs 3 entries, has " +
                     std::to_string(t.size()));
      ok = false;
    }
    for (const auto& e : t) {
      if (!e) {
        qv::Log::write(std::string("SpecialArrowClock: ") + name + " has an empty template");
        ok = false;
      }
    }
  };
  check(fireArrows, "fireArrows");
  check(rareArrows, "rareArrows");
  return ok;
}

int SpecialArrowClock::rareStanding() const {
  return static_cast<int>(
      std::count_if(rares_.begin(), rares_.end(), [](const auto& r) { return r.alive(); }));
}

void SpecialArrowClock::update() {
  delta += qv::Time::deltaTime();
  if (delta <= span) return;
  delta = 0;
  span = qv::engine().random().range(spanMin, spanMax);
  fire();
}

void SpecialArrowClock::fire() {
  auto& rnd = qv::engine().random();
  // Dropping dead references keeps the list from growing over a run.
  std::erase_if(rares_, [](const auto& r) { return !r.alive(); });
  // With rareOneIn 5 one draw in five is rare; 1 or less makes each draw rare. With maxRare
  // already standing, the shot falls back to a fire arrow.
  bool rare = rnd.range(0, std::max(1, rareOneIn)) == 0 && rareStanding() < maxRare;
  const std::vector<qv::Template>& table = rare ? rareArrows : fireArrows;
  if (table.size() != 3) return;  // reported when the scene was built
  const int edge = rnd.range(0, 3);
  const qv::Template& t = table[static_cast<size_t>(edge)];
  if (!t) return;
  glm::vec3 p;
  if (edge == 0)
    p = {static_cast<float>(rnd.range(topMinX, topMaxX)), topY, 0};
  else if (rare)
    p = {edge == 1 ? rareRightX : rareLeftX, rnd.range(sideMinY, sideMaxY), 0};
  else
    p = {edge == 1 ? sideRightX : sideLeftX, rnd.range(sideMinY, sideMaxY), 0};
  qv::GameObject& copy = ArrowStats::spawn(t, p);
  if (rare) rares_.emplace_back(copy);
}
