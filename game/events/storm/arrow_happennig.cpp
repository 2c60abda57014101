/*
 * Draws an arrow kind and a side, maps them to a launcher and a count, and fires one volley. The
 * mapping sits in volleyFor(), which touches no scene objects, while start() finds the launchers
 * and fires.
 */
#include "game/events/storm/arrow_happennig.h"

#include "engine/core/engine.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_names.h"

namespace {
ArrowGenerator* launcherTagged(const char* t) {
  qv::GameObject* o = qv::engine().findWithTag(t);
  return o ? o->getComponent<ArrowGenerator>() : nullptr;
}
}  // namespace

ArrowHappennig::Volley ArrowHappennig::volleyFor(int kind, int rlu) {
  const Source sides[3] = {Source::Top, Source::Left, Source::Right};
  // A side outside 0 to 2 becomes None, which fires nothing.
  const Source side = rlu >= 0 && rlu < 3 ? sides[rlu] : Source::None;
  switch (kind) {
    case 0:
      return {side == Source::Top ? Source::EveGene : side, 8};
    case 1:
      // Kind 1 with side 2 gives no launcher, so its count of 10 goes unused.
      return {side == Source::Top ? Source::Top : Source::None, 10};
    default:
      return {side, 5};
  }
}

void ArrowHappennig::start() {
  if (ArrowGenerator* g = launcherTagged(tag::ArrowGenerator)) arrow = *g;
  if (ArrowGenerator* g = launcherTagged(tag::ArrowGeneratorRight)) arrowRight = *g;
  if (ArrowGenerator* g = launcherTagged(tag::ArrowGeneratorLeft)) arrowLeft = *g;
  auto& rnd = qv::engine().random();
  kind = rnd.range(0, 5);
  rlu = rnd.range(0, 3);
  // Replaces both draws; side 0 is the top, the one side for which each kind has a launcher.
  if (isDebug) {
    kind = debugNum;
    rlu = 0;
  }
  const Volley v = volleyFor(kind, rlu);
  ArrowGenerator* g = nullptr;
  switch (v.source) {
    case Source::EveGene:
      g = eveGene.get();
      break;
    case Source::Top:
      g = arrow.get();
      break;
    case Source::Left:
      g = arrowLeft.get();
      break;
    case Source::Right:
      g = arrowRight.get();
      break;
    case Source::None:
      break;
  }
  // With no launcher chosen or found, nothing is fired, yet the event still runs for lifeTime.
  if (g) g->ArrowMany(v.count, kind);
  startRoutine(End());
}

qv::Routine ArrowHappennig::End() {
  co_await qv::wait(lifeTime);
  EndEvent();
}
