/*
 * Caches an object's collider and body handles in a Shape, then reduces one collider to a centre
 * and half-size. track() has to run first, because extentOf() reads only the stored handles and
 * fails when no object is held.
 */
#include "game/bot/shape.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"

namespace bot {

void Shape::track(qv::GameObject& o) {
  if (obj.get() == &o && components == o.components().size()) return;
  obj.reset(&o);
  components = o.components().size();
  box.reset(o.getComponent<qv::BoxCollider2D>());
  circle.reset(o.getComponent<qv::CircleCollider2D>());
  polygon.reset(o.getComponent<qv::PolygonCollider2D>());
  edge.reset(o.getComponent<qv::EdgeCollider2D>());
  body.reset(o.getComponent<qv::Rigidbody2D>());
}

bool extentOf(const Shape& s, glm::vec2& centre, glm::vec2& half) {
  const qv::GameObject* o = s.obj.get();
  if (!o) return false;
  // A mirrored object has a negative scale; the absolute value keeps the half-size from turning
  // negative.
  const glm::vec2 scale = glm::abs(glm::vec2(o->transform().lossyScale()));
  const glm::vec2 pos(o->transform().position());
  // Box, circle, polygon, edge: the first one enabled with fixtures decides, and the rest are
  // ignored.
  if (auto* b = s.box.get(); b && b->enabled() && b->hasFixtures()) {
    centre = pos + b->offset() * scale;
    half = (b->size() * 0.5f + glm::vec2(b->edgeRadius())) * scale;
    return true;
  }
  if (auto* c = s.circle.get(); c && c->enabled() && c->hasFixtures()) {
    centre = pos + c->offset() * scale;
    // The larger axis scales the radius: 0.5 at scale (1, 3) gives 1.5 both ways.
    half = glm::vec2(c->radius()) * std::max(scale.x, scale.y);
    return true;
  }
  const std::vector<glm::vec2>* pts = nullptr;
  glm::vec2 offset{0};
  if (auto* p = s.polygon.get(); p && p->enabled() && p->hasFixtures()) {
    pts = &p->points();
    offset = p->offset();
  } else if (auto* e = s.edge.get(); e && e->enabled() && e->hasFixtures()) {
    pts = &e->points();
    offset = e->offset();
  }
  if (!pts || pts->empty()) return false;
  // Starting from a real point, not zero, keeps the origin out of the bounds.
  glm::vec2 lo = (*pts)[0], hi = (*pts)[0];
  for (glm::vec2 q : *pts) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  centre = pos + ((lo + hi) * 0.5f + offset) * scale;
  half = (hi - lo) * 0.5f * scale;
  return true;
}

}  // namespace bot
