/*
 * Stands one of three wall blocks at one of six placements and takes it down after standTime. As
 * manager, update() runs a clock that starts a roll in wallApear(); otherwise start() launches
 * standAsEvent(), which ends the event when the block goes. Both use place(), which records the
 * block's spot in the stage's local space so that lateUpdate() can keep it there.
 */
#include "game/events/yellow_wall_manager.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/events/stage/stage_rest.h"

void YellowWallManager::start() {
  stage_ = lookUp().stage;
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
  // The clock restarts with a new threshold whether or not the roll then stands a block.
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
  qv::GameObject* b = blockFor(static_cast<Type>(roll));
  if (!b) return;
  // onStage_ undoes the rest pose: a placement at x = 2.4 becomes (2.4 - 0.3) / 0.42 = 5. Only x
  // is divided, as the rest pose scales no other axis.
  const glm::vec2 p = Positions[static_cast<size_t>(roll)];
  glm::vec3 at{p.x, p.y, 0};
  // The placements are world positions with the stage at rest; a stage that an
  // event holds elsewhere carries the placement with it.
  onStage_ = {(p.x - stagerest::kX) / stagerest::kScaleX, p.y - stagerest::kY, 0};
  if (qv::GameObject* st = stage_.get()) {
    at = st->transform().transformPoint(onStage_);
    // Noting the change already followed spares lateUpdate() a needless move.
    stageSeen_ = st->transform().lastChange();
  }
  b->transform().setPosition(at);
  b->setActive(true);
  standing_ = b;
}

void YellowWallManager::lateUpdate() {
  // After the frame's tweens: the next physics step sees the block and the stage together.
  qv::GameObject* st = stage_.get();
  qv::GameObject* b = standing_.get();
  if (!st || !b || !b->activeSelf()) return;
  const uint64_t seen = st->transform().lastChange();
  if (seen == stageSeen_) return;
  stageSeen_ = seen;
  b->transform().setPosition(st->transform().transformPoint(onStage_));
}

void YellowWallManager::clearBlocks() {
  // Forgetting the block also ends the following in lateUpdate().
  standing_.reset();
  for (const auto* r : {&Long, &Wide, &Suquare})
    if (qv::GameObject* b = r->get()) b->setActive(false);
}

qv::Routine YellowWallManager::wallApear() {
  auto& rnd = qv::engine().random();
  // 0 to 24 pass, 25 of 100 values. A failed roll leaves isApear clear, so the clock runs on.
  if (rnd.range(0, 100) > 24) co_return;
  // Set before the wait: it halts the clock in update(), so no second roll can start while this
  // block stands.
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
