/*
 * Flies crows strictly one after another: each draws a route, flies that route's seconds, drops
 * its load and is removed before the next one spawns. Without a crow template the loop stops at
 * once and the event still ends.
 */
#include "game/events/sky/eggs.h"

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "game/events/items/bonus_item.h"
#include "game/run/run_record.h"

void Eggs::start() { startRoutine(Flight()); }

qv::Routine Eggs::Flight() {
  auto& rnd = qv::engine().random();
  tamagoCount = rnd.range(5, 8);
  // The inclusive bound flies one crow more than tamagoCount, so a draw of 5 gives six.
  for (int i = 0; i <= tamagoCount; ++i) {
    a = rnd.range(0, 3);
    if (!karas) break;
    qv::GameObject& crow = qv::engine().spawn(karas, karas.position, karas.rotation);
    go1 = crow;
    ++crows_;
    const float flight = static_cast<float>(time[static_cast<size_t>(a)]);
    qv::Tweens::moveX(crow, aim[static_cast<size_t>(a)], flight);
    co_await qv::wait(flight);
    // The crow may have vanished during its flight; then nothing drops and the next one sets off.
    qv::GameObject* c = go1.get();
    if (!c) continue;
    const auto& kids = c->transform().children();
    if (kids.size() >= 2) {
      qv::Tweens::localRotate(kids[0]->gameObject(), 40, 1);
      qv::Tweens::localRotate(kids[1]->gameObject(), -40, 1);
    }
    // The load appears one unit below the first child, or below the crow itself when it has no
    // children.
    const glm::vec3 p = kids.empty() ? c->transform().position() : kids[0]->position();
    const glm::vec3 drop{p.x, p.y - 1, 0};
    if (rnd.range(0, 10) == 0 && bal) {
      qv::GameObject& present = qv::engine().spawn(bal, drop);
      present.transform().setLocalScale(present.transform().localScale() * 1.5f);
      if (auto* b = present.getComponent<BonusItem>()) {
        b->thisScore = thisScore;
        b->scoreNum = static_cast<int>(scoreItem);
      }
      go = present;
      ++presents_;
      ++RunRecord::current().bonusSpawned;
    } else if (Yegg) {
      go = qv::engine().spawn(Yegg, drop);
    }
    if (auto* f = tamago.get()) f->play();
    co_await qv::wait(0.3f);
    if (qv::GameObject* gone = go1.get()) qv::engine().destroy(gone);
  }
  EndEvent();
}
