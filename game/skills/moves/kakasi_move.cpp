/*
 * Spawns the owner's template where the template itself says, either at once through arm() or on
 * the next frame() after `pending` is set.
 */
#include "game/skills/moves/kakasi_move.h"

#include "engine/core/engine.h"
#include "game/skills/set_skill_manager.h"

void KakasiMove::arm() {
  const qv::Template& t = owner_.kakasi;
  if (t) qv::engine().spawn(t, t.position, t.rotation);
}

void KakasiMove::frame() {
  if (!pending) return;
  // Cleared first, so one request spawns once.
  pending = false;
  arm();
}
