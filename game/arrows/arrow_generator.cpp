/*
 * Counts frame time and launches arrows when a random pause has run out. update either calls fire
 * for a single arrow or, for a force field, starts the ForceFieldAtack routine; ArrowMany launches
 * volleys on request and does not touch the timers. Arrows are made by ArrowStats::spawn, and
 * place then sets the position of those that do not place themselves.
 */
#include "game/arrows/arrow_generator.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/arrows/arrow_stats.h"

int ArrowGenerator::kindFor(int r) {
  if (r <= 1) return 0;
  if (r <= 3) return 1;
  if (r == 4) return 2;
  if (r <= 6) return 3;
  return 4;
}

// Does not stop at the first fault, so one call logs every bad entry. A force field needs only
// ForceBlueArrow and returns before the table checks.
bool ArrowGenerator::validate(const std::string& name) const {
  bool ok = true;
  if (generatorType == GeneratorType::ForceField) {
    if (!ForceBlueArrow) {
      qv::Log::write("ArrowGenerator " + name + ": ForceBlueArrow template is missing");
      ok = false;
    }
    return ok;
  }
  // kindFor returns indices up to 4, hence five entries.
  if (Arrows.size() < 5) {
    qv::Log::write("ArrowGenerator " + name + ": Arrows template table needs 5 entries, has " +
                   std::to_string(Arrows.size()));
    ok = false;
  }
  for (size_t i = 0; i < Arrows.size(); ++i) {
    if (!Arrows[i]) {
      qv::Log::write("ArrowGenerator " + name + ": Arrows[" + std::to_string(i) + "] template is empty");
      ok = false;
    }
  }
  if (RangeMax <= RangeMin) {
    qv::Log::write("ArrowGenerator " + name + ": RangeMin must be below RangeMax");
    ok = false;
  }
  return ok;
}

void ArrowGenerator::update() {
  if (isEventGene) return;
  const float dt = qv::Time::deltaTime();
  if (generatorType == GeneratorType::ForceField) {
    time += dt;
    // The next pause, 40 to 49 seconds, is drawn whether or not the attack goes ahead. An attack
    // waits about 13.5 seconds at most, so timed ones do not overlap and can share fieldArrows_.
    if (time > delta2) {
      time = 0;
      delta2 = static_cast<float>(qv::engine().random().range(40, 50));
      startRoutine(ForceFieldAtack());
    }
    return;
  }
  delta += dt;
  // Time beyond span is dropped, so a long frame still fires one arrow.
  if (delta > span) {
    delta = 0;
    span = qv::engine().random().range(spanMin, spanMax);
    fire();
  }
}

void ArrowGenerator::place(qv::GameObject& copy, float v) {
  if (generatorType == GeneratorType::Top)
    copy.transform().setPosition({v, pxy, 0});
  else
    copy.transform().setPosition({pxy, v, 0});
}

void ArrowGenerator::fire() {
  if (Arrows.empty()) return;  // reported when the scene was built
  auto& rnd = qv::engine().random();
  ra = rnd.range(0, 9);
  int index = kindFor(ra);
  if (isYellowEvent) {
    a = rnd.range(0, 10);
    // a runs from 0 to 9, so 7 draws in 10 take the last template and the rest share the others
    // evenly: with five templates, 7.5% each.
    index = a >= 3 ? static_cast<int>(Arrows.size()) - 1 : rnd.range(0, static_cast<int>(Arrows.size()) - 1);
  }
  if (index >= static_cast<int>(Arrows.size()) || !Arrows[static_cast<size_t>(index)]) return;
  number = index;
  qv::GameObject& copy = ArrowStats::spawn(Arrows[static_cast<size_t>(index)]);
  go = copy;
  if (index == 4) return;  // the yellow arrow places itself
  if (generatorType == GeneratorType::Top) {
    arrowStartPosX = static_cast<float>(rnd.range(RangeMin, RangeMax));
    arrowStartPosY = pxy;
    place(copy, arrowStartPosX);
    return;
  }
  // Single side arrows take their height from a band per kind; RangeMin and RangeMax do not apply
  // here.
  float y = 1;  // red, and anything past the known kinds
  if (index == 0)
    y = rnd.range(-1.4f, 0.5f);
  else if (index == 1)
    y = rnd.range(-1.2f, 3.0f);
  else if (index == 2)
    y = rnd.range(0.0f, 3.0f);
  arrowStartPosX = pxy;
  arrowStartPosY = y;
  place(copy, y);
}

void ArrowGenerator::ArrowMany(int count, int c) {
  if (count < 1) return;
  if (c < 0 || c >= static_cast<int>(Arrows.size()) || !Arrows[static_cast<size_t>(c)]) {
    qv::Log::writef("ArrowMany: no template at index %d", c);
    return;
  }
  auto& rnd = qv::engine().random();
  for (int i = 0; i < count; ++i) {
    qv::GameObject& copy = ArrowStats::spawn(Arrows[static_cast<size_t>(c)]);
    goMany = copy;
    if (c == 1) {
      if (auto* s = copy.getComponentInChildren<qv::AudioSource>(true)) s->volume = 0.5f;
    }
    if (c == 4) return;  // a yellow volley is one arrow that places itself
    // An integer draw, so arrows land on whole coordinates and may coincide: -3 and 3 give -3 to
    // 2.
    const float v = static_cast<float>(rnd.range(RangeMin, RangeMax));
    if (generatorType == GeneratorType::Top) {
      arrowStartPosXMany = v;
      arrowStartPosYMany = pxy;
    } else {
      arrowStartPosXMany = pxy;
      arrowStartPosYMany = v;
    }
    place(copy, v);
  }
}

qv::Routine ArrowGenerator::ForceFieldAtack() {
  // With random at 1 the draw is always 0 and every roll attacks.
  if (qv::engine().random().range(0, random) != 0) co_return;
  if (auto* f = ForcrFieldobj.get()) f->setActive(true);
  if (auto* s = biribiri.get()) s->play();
  if (auto* p = particleSytem.get()) p->play();
  co_await qv::wait(2.0f);
  fieldArrows_ = 0;
  // The bound is redrawn on each pass: at 15 arrows one draw in five stops the burst, and at 19
  // every draw does.
  while (fieldArrows_ < qv::engine().random().range(15, 20)) {
    if (!ForceBlueArrow) break;
    // Read again for each arrow, so the burst follows a moving field; the launcher's own position
    // serves if there is none.
    glm::vec3 p = transform().position();
    if (auto* f = ForcrFieldobj.get()) p = f->transform().position();
    ArrowStats::spawn(ForceBlueArrow, {p.x, p.y, 0});
    ++fieldArrows_;
    co_await qv::wait(0.5f);
  }
  co_await qv::wait(2.0f);
  // The refs are looked up again after the waits, as their objects may have gone meanwhile.
  if (auto* s = biribiri.get()) s->pause();
  if (auto* p = particleSytem.get()) p->stop();
  if (auto* f = ForcrFieldobj.get()) f->setActive(false);
}
