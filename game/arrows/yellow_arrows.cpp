#include "game/arrows/yellow_arrows.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/arrows/arrow_rules.h"
#include "game/run/run_names.h"

namespace {
bool isSurface(const qv::GameObject& o) {
  return o.compareTag(tag::Ground) || o.compareTag(tag::RightWall) || o.compareTag(tag::LeftWall) ||
         o.compareTag(tag::Ceil);
}
}  // namespace

void YellowArrows::awake() {
  auto& rnd = qv::engine().random();
  const int num = rnd.range(0, 2);
  glm::vec3 p{0.0f};  // every start lies in the view plane
  if (arrowType == ArrowType::top) {
    // Left-going arrows draw x from -4 to 5 and right-going ones from -5 to 4 (upper bound
    // excluded), so the two choices mirror each other.
    const int x = num == 1 ? rnd.range(StartX[1], StartX[11]) : rnd.range(StartX[0], StartX[10]);
    p = {static_cast<float>(x), 5.4f, 0};
    dx_ = num == 1 ? -1.0f : 1.0f;
    dy_ = -1;
  } else {
    p.x = arrowType == ArrowType::right ? 8.3f : -7.85f;
    dx_ = arrowType == ArrowType::right ? -1.0f : 1.0f;
    if (num == 1) {
      p.y = rnd.range(StartY[0], StartY[4]);
      dy_ = 1;
    } else {
      p.y = rnd.range(StartY[2], StartY[7]);
      dy_ = -1;
    }
  }
  transform().setPosition(p);
  arrows::turnAlong(gameObject(), {dx_, dy_});
}

void YellowArrows::start() { startRoutine(Launch()); }

qv::Routine YellowArrows::Launch() {
  arrows::turnAlong(gameObject(), {dx_, dy_});
  co_await qv::wait(1.0f);
  if (auto* b = rg2d.get()) b->setVelocity(speed * glm::vec2(dx_, dy_));
  arrows::slowAtLaunch(speed, SD);  // read at launch; it takes effect from the first bounce
}

void YellowArrows::onTriggerEnter(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  // Only the stage's surfaces bounce it; the character, the zone and other
  // arrows pass through.
  if (!isSurface(o) || outbound_) return;
  if (!once_) {
    once_ = true;  // the surface of its own edge, met as it enters
    return;
  }
  if (auto* f = reflectFeel.get()) f->play();
  // Directions are set, not negated, so a repeated contact with one wall still points away from
  // it. An arrow flying (1, -1) leaves the ground at (1, 1) and then the right wall at (-1, 1).
  if (o.compareTag(tag::Ground))
    dy_ = 1;
  else if (o.compareTag(tag::RightWall))
    dx_ = -1;
  else if (o.compareTag(tag::LeftWall))
    dx_ = 1;
  else if (o.compareTag(tag::Ceil)) {
    dy_ = -1;
    qv::Log::write(dx_ == 1 ? "ceil1" : "ceil2");
  }
  // The log lines tools look for ("ceil1"/"ceil2" above, "1" per bounce), wanted exactly as they stand.
  qv::Log::write("1");
  arrows::turnAlong(gameObject(), {dx_, dy_});
  if (auto* b = rg2d.get()) b->setVelocity(speed * glm::vec2(dx_, dy_));
  reflectCount += 1;
}

void YellowArrows::update() {
  if (!outbound_ && reflectCount >= 2) {
    outbound_ = true;
    if (auto* c = coll.get()) c->setEnabled(false);
    look_.lockBlack(spriteRenderer);
  }
  look_.update(spriteRenderer);
  const glm::vec3 p = transform().position();
  // No lower bound is tested: dx_ is never 0, so an arrow leaving downward still passes 9
  // sideways.
  if (p.y > 7 || std::abs(p.x) > 9) qv::engine().destroy(YellowArrow ? YellowArrow.get() : &gameObject());
}

void YellowArrows::onCollisionExit(qv::Collision2D&) { qv::Log::write("exit"); }
