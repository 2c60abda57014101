/*
 * Runs two independent spawn clocks in one update: one for an item picked by weight, one for the
 * heart. Each redraws its own span when it fires, and both count their spawns in the same
 * statistic.
 */
#include "game/events/items/item_generator.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/events/event_stats.h"

int ItemGenerator::itemFor(int r) {
  // The limits are running totals out of 1000, giving 10 %, 43 %, 44 % and 3 %: 529 picks item 1
  // and 530 picks item 2.
  if (r < 100) return 0;
  if (r < 530) return 1;
  if (r < 970) return 2;
  return 3;
}

void ItemGenerator::update() {
  qv::Engine& e = qv::engine();
  auto& rnd = e.random();
  const float dt = qv::Time::deltaTime();
  delta += dt;
  delta2 += dt;
  if (delta > span) {
    delta = 0;
    number = itemFor(rnd.range(0, 1000));
    if (isDebug) number = DebugNum;
    // The bounds are drawn first, 40 to 49 and 65 to 74, so they cannot cross. With the upper
    // bound excluded, the span lies between 40 and 73 s.
    spanMin = rnd.range(40, 50);
    spanMax = rnd.range(65, 75);
    span = static_cast<float>(rnd.range(spanMin, spanMax));
    // A number outside the list or an empty template spawns nothing, but the new span already
    // applies, so the next try waits its full time.
    if (number >= 0 && number < static_cast<int>(Items.size()) && Items[static_cast<size_t>(number)]) {
      const qv::Template& t = Items[static_cast<size_t>(number)];
      e.spawn(t, t.position, t.rotation);
      ++EventStats::itemsSpawned;
    }
  }
  if (delta2 > span2) {
    delta2 = 0;
    // The same two-step draw gives the heart a span of 45 to 68 s.
    spanMin2 = rnd.range(45, 55);
    spanMax2 = rnd.range(65, 70);
    span2 = static_cast<float>(rnd.range(spanMin2, spanMax2));
    if (hart) {
      e.spawn(hart, hart.position, hart.rotation);
      ++EventStats::itemsSpawned;
    }
  }
}
