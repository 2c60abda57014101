/*
 * Compares one frame's step, not accumulated time, with the span, and returns the carrier rather
 * than the spawned copy.
 */
#include "game/events/field/generate_obj.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

qv::GameObject* GenerateObj::GeneObj(int span, const qv::Template& needle) {
  if (qv::Time::deltaTime() > static_cast<float>(span)) {
    qv::engine().spawn(needle, transform().position());
    return &gameObject();
  }
  return nullptr;
}
