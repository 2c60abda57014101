/*
 * Polls the burst's particle system and destroys the arrow once it has stopped; the play count
 * keeps an unplayed system from passing as finished.
 */
#include "game/arrows/particle_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/particle_system.h"

void ParticleManager::update() {
  if (done_) return;
  qv::ParticleSystem* p = system_.get();
  if (!p) system_ = p = gameObject().getComponent<qv::ParticleSystem>();
  if (!p || p->playCount() == 0 || !p->isStopped()) return;
  done_ = true;
  qv::Log::write("exposed");
  qv::engine().destroy(Arrow.get());
}
