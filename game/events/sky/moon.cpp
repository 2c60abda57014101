/*
 * Darkens the screen and lowers the moon, with falling stars on a timer of their own. The end of
 * the descent starts BackM(), which holds the night, then raises isEnd to stop the stars, lifts
 * the darkness and ends the event. The field and the character mask belong to the shared player
 * information, so they are switched off again at the end.
 */
#include "game/events/sky/moon.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"

namespace {
void fadeField(qv::GameObject* field, float alpha, float seconds) {
  if (!field) return;
  if (auto* r = field->getComponent<qv::SpriteRenderer>()) qv::Tweens::fade(*r, alpha, seconds);
}
}  // namespace

void Moon::start() {
  PlayerInfo = qv::engine().findWithTag(tag::PlayerInformation);
  PlayerInformation* info = PlayerInfo ? PlayerInfo->getComponent<PlayerInformation>() : nullptr;
  if (info) {
    BlackField = info->AllBlackField;
    charaMask_ = info->CharaMask;
  }
  if (auto* m = charaMask_.get()) m->setActive(true);
  if (auto* f = BlackField.get()) {
    // Activated before the fade so that the darkening can be seen.
    f->setActive(true);
    fadeField(f, 1, 1.5f);
  }
  qv::Ref<Moon> self(*this);
  qv::Tweens::moveY(gameObject(), goY, 2).onComplete([self] {
    if (Moon* m = self.get()) m->startRoutine(m->BackM());
  });
}

void Moon::update() {
  // The star clock runs from the start, so stars also fall during the 2 s descent, before BackM()
  // begins its 16 s.
  if (isEnd) return;
  time += qv::Time::deltaTime();
  if (time <= 1 || !StarPrefab) return;
  time = 0;
  auto& rnd = qv::engine().random();
  qv::GameObject& star = qv::engine().spawn(StarPrefab, StarPrefab.position, StarPrefab.rotation);
  go = star;
  // Both velocity components are negative, so each star travels down and to the left.
  if (auto* rb = star.getComponent<qv::Rigidbody2D>())
    rb->setVelocity({rnd.range(-5.8f, -2.8f), rnd.range(-5.8f, -2.8f)});
  qv::Tweens::rotate(star, rot.z, static_cast<float>(rnd.range(5, 8)));
}

qv::Routine Moon::BackM() {
  co_await qv::wait(16);
  isEnd = true;
  qv::Tweens::moveY(gameObject(), BackY, 2);
  fadeField(BlackField.get(), 0, 0.5f);
  if (auto* m = charaMask_.get()) m->setActive(false);
  // Matches the 0.5 s fade, so the field is switched off only once it has cleared.
  co_await qv::wait(0.5f);
  if (auto* f = BlackField.get()) f->setActive(false);
  co_await qv::wait(0.5f);
  EndEvent();
}
