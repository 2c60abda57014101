/*
 * Runs one clock that spawns a random bonus, hands it a score with the matching tier, then draws
 * the next span.
 */
#include "game/events/items/baloon.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/events/items/bonus_item.h"
#include "game/events/items/bonus_score.h"
#include "game/run/run_record.h"

void baloon::update() {
  time += qv::Time::deltaTime();
  if (time <= timeSpan || bonusItems.empty()) return;
  qv::Engine& e = qv::engine();
  auto& rnd = e.random();
  // The upper bound is left out, so k is a valid index: with two templates it is 0 or 1.
  const int k = rnd.range(0, static_cast<int>(bonusItems.size()));
  const qv::Template& t = bonusItems[static_cast<size_t>(k)];
  qv::GameObject& copy = e.spawn(t, t.position, t.rotation);
  // Index 1 drops in from the top edge at a random column.
  if (k == 1) copy.transform().setPosition({static_cast<float>(rnd.range(-5, 6)), 6, 0});
  const bonus_draw::Draw d = bonus_draw::draw();
  thisScore = d.score;
  scoreItem = static_cast<ScoreItem>(d.tier);
  if (isDebug) {
    // The debug score replaces the drawn one even outside the table; 30 also sets tier 3.
    thisScore = debugScore;
    // A score outside the table keeps the drawn tier.
    if (const int tier = bonus_draw::tierOf(debugScore); tier >= 0) scoreItem = static_cast<ScoreItem>(tier);
  }
  if (auto* b = copy.getComponent<BonusItem>()) {
    b->thisScore = thisScore;
    b->scoreNum = static_cast<int>(scoreItem);
  }
  ++RunRecord::current().bonusSpawned;
  time = 0;
  timeSpan = rnd.range(spanMin, spanMax);
}
