/*
 * Runs the helicopter's flight from a countdown in frame() and two chained tweens. arm() starts
 * the countdown, frame() spawns the helicopter and drops presents during the first leg, and the
 * tween's end calls turned() through the owner to stop the drops.
 */
#include "game/skills/moves/heri_move.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/skills/set_skill_manager.h"

namespace {
constexpr float kHeriLeg = 5;  // seconds per leg of its flight
constexpr float kHeriTurnX = -5, kHeriExitX = 10;
}  // namespace

void HeriMove::arm() {
  // Each arming brings one helicopter; one already on its way keeps its clock.
  if (isHeri && !once) return;
  isHeri = true;
  once = false;
  delta = 0;
}

void HeriMove::frame() {
  if (!isHeri) return;
  const float dt = qv::Time::deltaTime();
  if (!once) delta += dt;
  // Without a helicopter template the countdown simply runs on, and the spawn waits until one is
  // set.
  if (delta > kHeriAfter && !once && owner_.HeriCop) {
    isHeriMove = true;
    once = true;
    delta = 0;
    qv::GameObject& heli =
        qv::engine().spawn(owner_.HeriCop, owner_.HeriCop.position, owner_.HeriCop.rotation);
    kari = heli;
    // Both handles are weak because the owner or the helicopter may be destroyed during a leg;
    // without the owner the helicopter still turns and leaves.
    qv::Ref<SetSkillManager> self(owner_);
    qv::Ref<qv::GameObject> heliRef(heli);
    qv::Tweens::moveX(heli, kHeriTurnX, kHeriLeg).onComplete([self, heliRef] {
      if (SetSkillManager* s = self.get()) s->heri().turned();
      qv::GameObject* h = heliRef.get();
      if (!h) return;
      glm::vec3 sc = h->transform().localScale();
      // Negating x mirrors the picture for the way back and keeps its size.
      h->transform().setLocalScale({-sc.x, sc.y, sc.z});
      qv::Tweens::moveX(*h, kHeriExitX, kHeriLeg).onComplete([heliRef] {
        if (qv::GameObject* g = heliRef.get()) qv::engine().destroy(g);
      });
    });
  }
  if (isHeriMove) {
    delta2 += dt;
    // Drawn anew each frame: between 2 and 3 seconds a drop needs a draw of 2, past 3 it is
    // certain.
    const int span = qv::engine().random().range(2, 4);  // 2 or 3 seconds
    if (delta2 > static_cast<float>(span)) {
      delta2 = 0;
      if (qv::GameObject* h = kari.get(); h && owner_.Present) {
        qv::engine().spawn(owner_.Present, h->transform().position());
        ++presents;
      }
    }
  }
}
