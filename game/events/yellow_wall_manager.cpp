/*
 * Stands one of three shared blocks at one of six placements and takes it down after standTime. As
 * a manager, update() runs a clock that starts wallApear() at each threshold; as an event, start()
 * goes straight to standAsEvent().
 */
#include "game/events/yellow_wall_manager.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

void YellowWallManager::start() {
  clearBlocks();
  if (!isManager) {
    startRoutine(standAsEvent());
    return;
  }
  span = static_cast<float>(qv::engine().random().range(spanMin, spanMax));
}

void YellowWallManager::update() {
  if (!isManager) return;
  // The clock stands still while a block stands.
  if (!isApear) delta += qv::Time::deltaTime();
  // The clock restarts even when the roll in wallApear() fails, so a miss costs a whole new span.
  if (delta > span) {
    delta = 0;
    span = static_cast<float>(qv::engine().random().range(spanMin, spanMax));
    startRoutine(wallApear());
  }
}

qv::GameObject* YellowWallManager::blockFor(Type t) const {
  switch (t) {
    case Type::LCenter:
    case Type::LRight:
    case Type::LLeft:
      return Long.get();
    case Type::SpuareCenter:
      return Suquare.get();
    case Type::LDown:
    case Type::LUp:
      return Wide.get();
  }
  return nullptr;
}

void YellowWallManager::place(int roll) {
  if (roll < 0 || roll > 5) return;
  // The roll serves as both Type and index into Positions, so the two orders have to match.
  qv::GameObject* b = blockFor(static_cast<Type>(roll));
  if (!b) return;
  const glm::vec2 p = Positions[static_cast<size_t>(roll)];
  b->transform().setPosition({p.x, p.y, 0});
  b->setActive(true);
}

void YellowWallManager::clearBlocks() {
  for (const auto* r : {&Long, &Wide, &Suquare})
    if (qv::GameObject* b = r->get()) b->setActive(false);
}

qv::Routine YellowWallManager::wallApear() {
  auto& rnd = qv::engine().random();
  // Rolls 0 to 24 pass, 25 values in 100.
  if (rnd.range(0, 100) > 24) co_return;
  isApear = true;
  place(rnd.range(0, 6));
  co_await qv::wait(standTime);
  isApear = false;
  clearBlocks();
}

qv::Routine YellowWallManager::standAsEvent() {
  isApear = true;
  place(qv::engine().random().range(0, 6));
  co_await qv::wait(standTime);
  isApear = false;
  clearBlocks();
  EndEvent();
}
