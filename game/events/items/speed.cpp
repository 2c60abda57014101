/*
 * Starts an item at the right edge at a random height and lets its kind pick the motion: hops, a
 * straight crossing, or a heart that stands still on a timer. The item removes itself when its
 * tween arrives, when the standing timer runs out, or when a character or ball touches it first.
 * Motion follows `item`, while healing follows the separate `isLife` flag, so a life item needs
 * both set.
 */
#include "game/events/items/speed.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/run/hp_manager.h"
#include "game/run/run_record.h"

void Speed::start() {
  qv::Engine& e = qv::engine();
  auto& rnd = e.random();
  auto height = [&](int count) { return static_cast<float>(posi[static_cast<size_t>(rnd.range(0, count))]); };
  const float h = height(static_cast<int>(posi.size()));
  transform().setPosition({startX, h, 0});
  if (isLife) {
    if (qv::GameObject* o = e.findWithTag("HPmanage")) hPmanager = o->getComponentInChildren<HPmanager>();
  }
  qv::GameObject* self = &gameObject();
  auto arriveAndGo = [self] { qv::engine().destroy(self); };
  switch (item) {
    case Items::jumpFever:
      // Never aims at the top height: the first five entries only.
      aim = {endX, height(5), 0};
      qv::Tweens::jump(gameObject(), aim, jumpPower, jumpCount, jumpSeconds).onComplete(arriveAndGo);
      break;
    case Items::time:
    case Items::kakasi:
      aim = {static_cast<float>(x), rnd.range(RandomMin, RandomMax), 0};
      qv::Tweens::move(gameObject(), aim, speed).onComplete(arriveAndGo);
      break;
    case Items::life:
      // A `stop` heart with no standing spots falls through and crosses like a speed item.
      if (hartType == HartType::stop && !hartPos.empty()) {
        const glm::vec2 p = hartPos[static_cast<size_t>(rnd.range(0, static_cast<int>(hartPos.size())))];
        transform().setPosition({p.x, p.y, 0});
        // The shake lasts standSeconds, the same wait DestroyObj2 begins with, so the trembling
        // ends as the blinking starts.
        qv::Tweens::shakePosition(gameObject(), standSeconds, 0.05f, 10, 90, false, true);
        startRoutine(DestroyObj2());
        break;
      }
      [[fallthrough]];
    case Items::speed:
    case Items::star:
      aim = {endX, height(static_cast<int>(posi.size())), 0};
      qv::Tweens::move(gameObject(), aim, speed).onComplete(arriveAndGo);
      break;
  }
}

void Speed::fixedUpdate() {
  if (isrotation) transform().setLocalRotation(transform().localRotation() + turnPerStep);
}

void Speed::onTriggerEnter(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  if (!(o.compareTag("Character") || o.compareTag("Ball"))) return;
  // One pickup, even when two colliders touch it in one step: the item is on
  // its way out from here, and nothing on its way out hears another contact.
  if (isLife)
    if (HPmanager* hp = hPmanager.get()) hp->HpUp();
  ++RunRecord::current().itemsPicked;
  qv::engine().destroy(&gameObject());
}

qv::Routine Speed::Blink() {
  // Twenty rounds of 0.12 s take about 2.4 s, just inside the 2.5 s DestroyObj2 leaves before
  // removal. The renderer is fetched again after each wait because it may be gone by then.
  qv::Ref<qv::SpriteRenderer> r(gameObject().getComponentInChildren<qv::SpriteRenderer>());
  for (int i = 0; i < 20; ++i) {
    if (auto* s = r.get()) s->setEnabled(false);
    co_await qv::wait(0.06f);
    if (auto* s = r.get()) s->setEnabled(true);
    co_await qv::wait(0.06f);
  }
}

qv::Routine Speed::DestroyObj2() {
  co_await qv::wait(standSeconds);
  startRoutine(Blink());
  co_await qv::wait(2.5f);
  qv::engine().destroy(&gameObject());
}
