/*
 * Moves a bonus object either along a tweened path or by physics with a limited fall, and destroys
 * it when the path ends or it drops too low. A touch runs the opening routine instead, which stops
 * the movement, swaps the visuals, pops the coins and shows the score. That routine runs on
 * another object's behaviour, so it can outlive the bonus and looks it up again after its waits.
 */
#include "game/events/items/bonus_item.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/events/items/bonus_score.h"

void BonusItem::start() {
  if (isFall) return;  // a present only falls, under its speed limit
  auto& rnd = qv::engine().random();
  const float c = static_cast<float>(rnd.range(-5, 6));
  std::vector<glm::vec3> points;
  // One offset for all waypoints shifts the whole curve sideways by -5 to 5 without changing its
  // shape.
  for (glm::vec3 p : baloonAim) points.push_back({p.x + c, p.y, p.z});
  qv::GameObject* self = &gameObject();
  sequence = qv::Tweens::path(gameObject(), points, rnd.range(flightMin, flightMax)).onComplete([self] {
    qv::engine().destroy(self);
  });
}

void BonusItem::update() {
  if (!isFall) return;
  // Limits the fall only: with s at -1.5 a vertical speed of -4 becomes -1.5, and sideways speed
  // is cleared in the same write.
  if (qv::Rigidbody2D* rb = rigid2D.get())
    if (rb->velocity().y < s) rb->setVelocity({0, s});
  if (transform().position().y < fallLimitY) qv::engine().destroy(&gameObject());
}

qv::Routine BonusItem::DestroyObj() {
  if (once) co_return;
  // This runs on the character: hold the bonus object by handle across the waits.
  qv::Ref<BonusItem> self(this);
  if (auto* o = open.get()) o->play();
  if (auto* h = a.get()) h->setActive(false);
  // Set before the first wait, so a second call finds it and leaves.
  once = true;
  if (isFall)
    s = 0;  // it hangs where it was touched
  else
    sequence.kill();
  if (auto* sh = b.get()) sh->setActive(true);
  if (auto* l = look.get(); l && !OpenPresent.empty()) l->sprite = OpenPresent;
  if (auto* c = collider2d.get()) c->setEnabled(false);
  co_await qv::wait(0.5f);

  BonusItem* me = self.get();
  if (!me) co_return;
  // A tier outside 0 to 5 falls back to 0, which keeps the array reads below in range.
  const int tier = me->scoreNum >= 0 && me->scoreNum < 6 ? me->scoreNum : 0;
  const int coins = me->CoinCount[static_cast<size_t>(tier)];
  const float stay = me->waitTime[static_cast<size_t>(tier)];
  // The values for the loop are copied out, so it does not read them from a bonus that may vanish
  // during a wait.
  const qv::Template coin = me->scorePrefab;
  for (int i = 0; i < coins; ++i) {
    me = self.get();
    if (!me) co_return;
    qv::Ref<qv::GameObject> piece;
    if (coin) {
      const glm::vec3 p = me->transform().position();
      qv::GameObject& c = qv::engine().spawn(coin, {p.x, p.y, 0});
      qv::Tweens::moveY(c, p.y + 0.8f, 0.5f);
      piece = c;
    }
    if (auto* ca = me->CoinAudio.get()) ca->play();
    co_await qv::wait(stay);
    // The coin is removed before the bonus is checked again, so none is left behind when the bonus
    // goes first.
    if (qv::GameObject* c = piece.get()) qv::engine().destroy(c);
  }
  me = self.get();
  if (!me) co_return;
  // A score outside the table leaves the figure's sprite unchanged.
  if (const int t = bonus_draw::tierOf(me->thisScore); t >= 0)
    if (auto* r = me->score.get()) r->sprite = me->ScoreSprites[static_cast<size_t>(t)];
  co_await qv::wait(0.7f);
  if ((me = self.get())) qv::engine().destroy(&me->gameObject());
}
