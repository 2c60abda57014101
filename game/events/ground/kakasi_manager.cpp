/*
 * Makes its own object the shared target for a set time, then restores the target, clears the
 * global decoy flag and destroys itself.
 */
#include "game/events/ground/kakasi_manager.h"

#include "engine/core/engine.h"
#include "game/events/event.h"
#include "game/run/player_information.h"

void KakasiManager::start() {
  // The integer draw excludes its upper bound; the + 1 lets x 4 come up too.
  const int x = qv::engine().random().range(kMinX, kMaxX + 1);
  transform().setPosition({static_cast<float>(x), kY, 0});
  if (PlayerInformation* info = PlayerInformation::find()) {
    playerInformation = *info;
    info->Player = gameObject();
  }
  Event::isKakasi = true;
  startRoutine(stand());
}

qv::Routine KakasiManager::stand() {
  co_await qv::wait(static_cast<float>(time));
  // NowPlayer is read at the end, so a character replaced meanwhile is still the one handed back.
  if (PlayerInformation* info = playerInformation.get()) info->Player = info->NowPlayer;
  Event::isKakasi = false;
  qv::engine().destroy(&gameObject());
}
