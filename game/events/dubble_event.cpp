#include "game/events/dubble_event.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/require.h"
#include "game/events/event_root.h"
#include "game/run/world_manager.h"

void DubbleEvent::pair(const qv::Template& first, const qv::Template& second) {
  if (qv::GameObject* m = events::spawnMember(first, true)) go = *m;
  if (qv::GameObject* m = events::spawnMember(second, false)) {
    go2 = *m;
    ender_ = true;
  }
}

void DubbleEvent::start() {
  random = qv::engine().random().range(0, enumLength);
  if (isDebug) random = debugNum;
  switch (random) {
    case static_cast<int>(dubbleEvents::HandSun):
      pair(hand, sun);
      break;
    case static_cast<int>(dubbleEvents::BallStage): {
      const qv::Template none;
      const int k = qv::engine().random().range(0, static_cast<int>(stages.size()));
      pair(Ball, stages.empty() ? none : stages[static_cast<size_t>(k)]);
      break;
    }
    // The hand and the cloud can be flagged but are left unflagged here: they end it.
    case static_cast<int>(dubbleEvents::TamagoHand):
      pair(Tamago, hand);
      break;
    case static_cast<int>(dubbleEvents::Kumobird):
      pair(kumo, bird);
      break;
    case static_cast<int>(dubbleEvents::KumoBomb):
      pair(Bomb, kumo);
      break;
    case static_cast<int>(dubbleEvents::DarkKursol):
      pair(Kursol, Dark);
      break;
    default:
      break;  // outside the table: no member comes
  }
  qv::require(ender_, gameObject(), "second member for combination " + std::to_string(random));
}

void DubbleEvent::update() {
  // A member that never came (an empty template, a draw outside the table) counts as gone.
  if (gone_ || go || go2) return;
  gone_ = true;
  // Without its second member nothing ends the pair: the director would wait for good.
  if (!ender_) WorldManager::reEvent = true;
  qv::engine().destroy(&gameObject());
}

// A single unset template makes this false, as does an empty stage list.
bool DubbleEvent::complete() const {
  if (stages.empty()) return false;
  for (const qv::Template& s : stages)
    if (!s) return false;
  for (const qv::Template* t : {&hand, &sun, &Ball, &Tamago, &kumo, &bird, &Bomb, &Dark, &Kursol})
    if (!*t) return false;
  return true;
}
