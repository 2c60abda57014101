/*
 * Fires one burst of arrows of a single kind, then ends the event after a wait. start() looks up
 * the three tagged launchers, draws a kind and a side, and lets volleyFor() turn the pair into a
 * launcher and a count. End() runs whether or not a launcher fired.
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
  const Source sides[kSides] = {Source::Top, Source::Left, Source::Right};
  // A side outside 0 to 2 becomes None, so the array is never read past its ends.
  const Source side = rlu >= 0 && rlu < kSides ? sides[rlu] : Source::None;
  switch (static_cast<ArrowGenerator::ArrowType>(kind)) {
    case ArrowGenerator::ArrowType::Black:
      return {side == Source::Top ? Source::EveGene : side, kBlackCount};
    case ArrowGenerator::ArrowType::Blue:
      // Blue with side 1 or 2 gives None: no arrow is fired, yet the event still lasts its
      // lifeTime.
      return {side == Source::Top ? Source::Top : Source::None, kBlueCount};
    default:
      return {side, kOtherCount};
  }
}

void ArrowHappennig::start() {
  if (ArrowGenerator* g = launcherTagged(tag::ArrowGenerator)) arrow = *g;
  if (ArrowGenerator* g = launcherTagged(tag::ArrowGeneratorRight)) arrowRight = *g;
  if (ArrowGenerator* g = launcherTagged(tag::ArrowGeneratorLeft)) arrowLeft = *g;
  auto& rnd = qv::engine().random();
  kind = rnd.range(0, kKinds);
  rlu = rnd.range(0, kSides);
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
  // g is null for None and for a launcher that start() did not find.
  if (g) g->ArrowMany(v.count, kind);
  startRoutine(End());
}

qv::Routine ArrowHappennig::End() {
  co_await qv::wait(lifeTime);
  EndEvent();
}
