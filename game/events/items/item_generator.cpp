/*
 * Two independent clocks spawn items and hearts; each restarts with a new span even when there is
 * nothing to spawn.
 */
#include "game/events/items/item_generator.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/run/run_record.h"

int ItemGenerator::itemFor(int r, const std::vector<int>& weights) {
  int upTo = 0;
  // Compares r with a running sum: for weights 500, 300, 200 and r = 650, the sum passes from 500
  // to 800, giving index 1.
  for (size_t i = 0; i < weights.size(); ++i) {
    upTo += weights[i];
    if (r < upTo) return static_cast<int>(i);
  }
  return weights.empty() ? 0 : static_cast<int>(weights.size()) - 1;
}

void ItemGenerator::update() {
  qv::Engine& e = qv::engine();
  auto& rnd = e.random();
  const float dt = qv::Time::deltaTime();
  delta += dt;
  delta2 += dt;
  if (delta > span) {
    delta = 0;
    number = itemFor(rnd.range(0, kWeightTotal), weights);
    if (isDebug) number = DebugNum;
    spanMin = rnd.range(kItemSpans.minFrom, kItemSpans.minTo);
    spanMax = rnd.range(kItemSpans.maxFrom, kItemSpans.maxTo);
    // The lower bound is at most 49 and the upper at least 65, so this range is never empty.
    span = static_cast<float>(rnd.range(spanMin, spanMax));
    // Checked because DebugNum can be any number and empty weights give 0 even without Items.
    if (number >= 0 && number < static_cast<int>(Items.size()) && Items[static_cast<size_t>(number)]) {
      const qv::Template& t = Items[static_cast<size_t>(number)];
      e.spawn(t, t.position, t.rotation);
      ++RunRecord::current().itemsSpawned;
    }
  }
  if (delta2 > span2) {
    delta2 = 0;
    spanMin2 = rnd.range(kHeartSpans.minFrom, kHeartSpans.minTo);
    spanMax2 = rnd.range(kHeartSpans.maxFrom, kHeartSpans.maxTo);
    span2 = static_cast<float>(rnd.range(spanMin2, spanMax2));
    if (hart) {
      e.spawn(hart, hart.position, hart.rotation);
      ++RunRecord::current().itemsSpawned;
    }
  }
}
