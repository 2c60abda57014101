/*
 * Entering only sets flags; leaving the zone decides whether the near miss is reported to
 * KaihiManager.
 */
#include "game/run/kaihi_check.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "game/run/kaihi_manager.h"
#include "game/run/run_names.h"

void KaihiCheck::awake() {
  if (qv::GameObject* o = qv::engine().findWithTag(tag::Kamikaihi))
    kaihiManager = o->getComponent<KaihiManager>();
}

void KaihiCheck::onTriggerEnter(qv::Collider2D& other) {
  if (other.gameObject().compareTag(tag::KamikaihiCollider)) isIN = true;
  // Stays set, so an arrow that touched the character earns nothing on its way out.
  if (other.gameObject().compareTag(tag::Character)) isDestroy = true;
}

void KaihiCheck::onTriggerExit(qv::Collider2D& other) {
  if (!other.gameObject().compareTag(tag::KamikaihiCollider)) return;
  if (num != 0 || isDestroy || !isIN) return;
  // Set before paying, so a second exit stops at the check above.
  num = 1;
  const glm::vec3 p = transform().position();
  if (auto* m = kaihiManager.get()) m->Kamikaihi({p.x, p.y});
}
