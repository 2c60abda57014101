#include "game/events/field/dark_field.h"

#include "engine/core/engine.h"
#include "engine/present/audio_source.h"

void DarkField::start() {
  Shared s = lookUp();
  if (qv::GameObject* m = mask.get()) {
    if (s.player) m->transform().setParent(&s.player->transform(), false);
    m->transform().setLocalPosition({0, 0, 0});
    m->setActive(true);
  }
  if (auto* a = audioSource.get()) a->play();
  if (qv::GameObject* b = BlackField.get()) b->setActive(true);
  startRoutine(darkness());
}

qv::Routine DarkField::darkness() {
  co_await qv::wait(kDarkSeconds);
  if (qv::GameObject* m = mask.get()) {
    m->setActive(false);
    // The patch now rides on the character, outside this object: it goes with the
    // event instead of piling up under the character, one per darkness.
    qv::engine().destroy(m);
  }
  if (qv::GameObject* b = BlackField.get()) b->setActive(false);
  EndEvent();
}
