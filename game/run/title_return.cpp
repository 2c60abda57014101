#include "game/run/title_return.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

void returnToTitle(const std::string& titleScene) {
  qv::Engine& e = qv::engine();
  if (e.hasScene(titleScene)) {
    e.load(titleScene);
  } else if (qv::Scene* s = e.activeScene()) {
    qv::Time::setTimeScale(1);  // the title would reset it; a restart must too
    e.load(s->name());
  }
}
