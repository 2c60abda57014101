/*
 * Refreshes a cached position on request and finds the registry by tag, giving null when the
 * object or its component is missing.
 */
#include "game/run/player_information.h"

#include "engine/core/engine.h"
#include "game/run/run_names.h"

void PlayerInformation::PlayerPositionGet() {
  if (qv::GameObject* p = Player.get()) PlayerPos = p->transform().position();
}

PlayerInformation* PlayerInformation::find() {
  qv::GameObject* o = qv::engine().findWithTag(tag::PlayerInformation);
  return o ? o->getComponent<PlayerInformation>() : nullptr;
}
