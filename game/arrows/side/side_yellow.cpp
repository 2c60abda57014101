#include "game/arrows/side/side_yellow.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_motion.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/arrow_rules.h"
#include "game/arrows/side/side_launcher.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"

namespace {
// The stage's surfaces are tagged contact strips beside untagged solid pieces:
// a solid contact names its surface by the piece's own tag, or by the side it
// pushes from when the piece carries a strip of that surface or belongs to the
// stage. Anything else solid is no surface at all.
bool hasChildTagged(const qv::GameObject& o, const char* t) {
  for (const qv::Transform* c : o.transform().children())
    if (c->gameObject().compareTag(t)) return true;
  return false;
}

bool onStage(const qv::GameObject& o) {
  for (const qv::Transform* p = &o.transform(); p; p = p->parent())
    if (p->gameObject().compareTag(tag::Stage)) return true;
  return false;
}

const char* surfaceOf(const qv::Collision2D& c) {
  const qv::GameObject* o = c.gameObject;
  if (!o) return "";
  for (const char* t : {tag::Ground, tag::Ceil, tag::RightWall, tag::LeftWall})
    if (o->compareTag(t)) return t;
  const glm::vec2 n = c.normal;
  const char* side = n.y > 0.7f    ? tag::Ground
                     : n.y < -0.7f ? tag::Ceil
                     : n.x < -0.7f ? tag::RightWall  // pushed left: a wall on the arrow's right
                     : n.x > 0.7f  ? tag::LeftWall
                                   : "";
  if (*side && (hasChildTagged(*o, side) || onStage(*o))) return side;
  return "";
}

float degreesFromUp(glm::vec3 d) {
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len < 1e-6f) return 0;
  return glm::degrees(std::acos(std::clamp(d.y / len, -1.0f, 1.0f)));
}

template <class Launcher>
Launcher* launcherTagged(const char* t) {
  qv::GameObject* o = qv::engine().findWithTag(t);
  return o ? o->getComponent<Launcher>() : nullptr;
}
}  // namespace

// --- shared -------------------------------------------------------------------------

void SideYellowArrow::start() {
  arrows::slowAtLaunch(speed, SD);
  prepare();
  const glm::vec2 d = arrows::towards(transform().position(), aim);
  diff = {d.x, d.y, 0};
  angle = degreesFromUp(diff);
  arrows::turnAlong(gameObject(), d);
  if (auto* b = rg2d.get()) b->setVelocity(speed * d);
}

void SideYellowArrow::remove() { qv::engine().destroy(YA ? YA.get() : &gameObject()); }

void SideYellowArrow::update() {
  flown_ += qv::Time::deltaTime();
  const glm::vec3 p = transform().position();
  if (p.y > 7 || std::abs(p.x) > 9 || flown_ > maxFlight) remove();
}

void SideYellowArrow::onCollisionEnter(qv::Collision2D& c) { contact(surfaceOf(c)); }

void SideYellowArrow::contact(const char* surface) {
  if (isReflect || std::string(surface) != bounceTag()) return;
  bounce();
  isReflect = true;
}

void SideYellowArrow::bounce() {
  if (auto* c = col.get()) c->setTrigger(true);
  transform().setRotation(transform().rotation() + turnFor(reference(), aimCoordinate()));
}

// --- top ----------------------------------------------------------------------------

void YellowArrow::prepare() {
  if (ArrowGenerator* g = launcherTagged<ArrowGenerator>(tag::ArrowGenerator)) arrowGenerator = *g;
  // The turn compares across: the start x, not the launcher's height (which,
  // above the stage, would make every bounce turn one way).
  StartPosx = pp = transform().position().x;
  gameObject().setLayer(qv::layerNamed(layer::TopYellowArrow));
  RandomMin = -6;
  RandomMax = 6;
  ranX = qv::engine().random().range(RandomMin, RandomMax);
  aim = {static_cast<float>(ranX), y, 0};
}

const char* YellowArrow::bounceTag() const { return tag::Ground; }

float YellowArrow::turnFor(float s, float r) const {
  if (s > r) return 2 * (90 - angle);
  if (s < r) return -2 * (90 - angle);
  return 180;
}

void YellowArrow::update() {
  if (!once && WorldManager::isAllBlack) {
    once = true;
    if (auto* r = spriteRenderer.get()) r->color = {0, 0, 0, 1};
  }
  SideYellowArrow::update();
}

// --- sides ----------------------------------------------------------------------------

void YellowLeft::prepare() {
  launchRules(true);
  if (ArrowGeneratorLeft* g = launcherTagged<ArrowGeneratorLeft>(tag::ArrowGeneratorLeft)) {
    arrowGenerator = *g;
    StartPosy = static_cast<float>(g->pxy);
    pp = g->pxy;
  }
  gameObject().setLayer(qv::layerNamed(layer::LeftYellowArrow));
  RandomMin = -3;
  RandomMax = 4;
  ranY = qv::engine().random().range(RandomMin, RandomMax);
  aim = {x, static_cast<float>(ranY), 0};
}

const char* YellowLeft::bounceTag() const { return tag::RightWall; }

float YellowLeft::turnFor(float s, float r) const {
  if (s > r) return -2 * (180 - angle);
  if (s < r) return 2 * angle;
  return 180;
}

void YellowLeft::contact(const char* surface) {
  if (std::string(surface) != bounceTag()) return;
  // Every contact with the wall lets it through; only the first turns it.
  if (auto* c = col.get()) c->setTrigger(true);
  if (isReflect) return;
  bounce();
  isReflect = true;
}

void YellowRight::prepare() {
  launchRules(true);
  if (ArrowGeneratorRight* g = launcherTagged<ArrowGeneratorRight>(tag::ArrowGeneratorRight)) {
    arrowGenerator = *g;
    StartPosy = static_cast<float>(g->pxy);
    pp = g->pxy;
  }
  gameObject().setLayer(qv::layerNamed(layer::RightYellowArrow));
  RandomMin = -3;
  RandomMax = 4;
  ranY = qv::engine().random().range(RandomMin, RandomMax);
  aim = {x, static_cast<float>(ranY), 0};
}

const char* YellowRight::bounceTag() const { return tag::LeftWall; }

float YellowRight::turnFor(float s, float r) const {
  if (s > r) return 2 * (180 - angle);
  if (s < r) return -2 * angle;
  return 180;
}

void YellowRight::contact(const char* surface) {
  // Its first solid contact decides: the left wall turns it, anything else never will.
  if (isReflect) return;
  isReflect = true;
  if (std::string(surface) == bounceTag()) bounce();
}

// --- touch part and wall block -------------------------------------------------------

void YellowRef::onTriggerEnter(qv::Collider2D& other) {
  if (!arrows::hitsCharacter(other)) return;
  // The log line tools look for, wanted exactly as it stands.
  qv::Log::write("ref");
  qv::engine().destroy(YA ? YA.get() : &gameObject());
}

void YellowWall::start() {
  // Straight segments at an even pace, 12 s a lap, six laps from the first point.
  constexpr float t = kTopY, b = kBottomY, w = kHalfRun;
  const glm::vec3 lap[] = {{-w, t, 0}, {w, t, 0}, {w, b, 0}, {-w, b, 0}, {-w, t, 0}};
  constexpr float kLap = 12, kLaps = 6;
  float length = 0;
  for (size_t i = 1; i < std::size(lap); ++i) length += glm::length(lap[i] - lap[i - 1]);
  transform().setPosition(lap[0]);
  qv::Sequence s = qv::Tweens::sequence(gameObject());
  for (size_t i = 1; i < std::size(lap); ++i)
    s.append(qv::Tweens::move(gameObject(), lap[i], kLap * glm::length(lap[i] - lap[i - 1]) / length)
                 .setEase(qv::Ease::Linear));
  qv::GameObject* self = &gameObject();
  s.setLoops(static_cast<int>(kLaps)).onComplete([self] { qv::engine().destroy(self); });
}
