/*
 * Keeps the clock of one particle effect: emission ends at `duration` or on stop(), and the effect
 * is over once a further `lifetime` has passed.
 */
#include "engine/present/particle_system.h"

#include "engine/core/time.h"

namespace qv {

void ParticleSystem::awake() {
  if (playOnAwake) play();
}

void ParticleSystem::play() {
  emitting_ = true;
  alive_ = true;
  wakeHook(Hook::Update);
  age_ = 0;
  ++playCount_;
}

void ParticleSystem::stop() {
  if (!emitting_) return;
  emitting_ = false;
  stopAge_ = age_;
}

void ParticleSystem::update() {
  if (!alive_) {
    sleepHook(Hook::Update);  // until play()
    return;
  }
  age_ += Time::deltaTime();
  if (emitting_ && !loop && age_ >= duration) {
    emitting_ = false;
    stopAge_ = age_;
  }
  if (!emitting_ && age_ >= stopAge_ + lifetime) {
    // Cleared before the callback, so an onStopped that calls play() restarts the effect.
    alive_ = false;
    if (onStopped) onStopped();
  }
}

}  // namespace qv
