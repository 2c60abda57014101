/*
 * Each factory wraps a Transform getter and setter in lambdas and passes them to make, which ties
 * the node to the object and registers it with the current TweenSystem. Nothing is read or written
 * at that point; the lambdas do it once the system steps the node. Plain moves, turns and scales
 * give only an end value, while path and jump supply a shape function that maps the start value
 * and eased progress to a position.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/tween/path_curve.h"

namespace qv::Tweens {
namespace {
// The setters hold a raw pointer: a node only writes while its target is alive.
Tween vec3Tween(GameObject& obj, glm::vec3 (Transform::*get)() const, void (Transform::*set)(glm::vec3),
                glm::vec3 end, float seconds) {
  Transform* t = &obj.transform();
  return make<ValueTween<glm::vec3>>(
      &obj, [t, get] { return (t->*get)(); }, [t, set](glm::vec3 v) { (t->*set)(v); }, end, seconds);
}

// One axis of a position; the other axes are read fresh each step.
Tween axisTween(GameObject& obj, bool world, int axis, float end, float seconds) {
  Transform* t = &obj.transform();
  auto read = [t, world] { return world ? t->position() : t->localPosition(); };
  return make<ValueTween<float>>(
      &obj, [read, axis] { return read()[axis]; },
      [t, read, world, axis](float v) {
        // Reading the whole position again just before writing keeps what other tweens did to the
        // other axes. With a cached copy, a moveX running beside a moveY would undo its y on each
        // step.
        glm::vec3 p = read();
        p[axis] = v;
        if (world) {
          t->setPosition(p);
        } else {
          t->setLocalPosition(p);
        }
      },
      end, seconds);
}
}  // namespace

Tween move(GameObject& obj, glm::vec3 end, float seconds) {
  return vec3Tween(obj, &Transform::position, &Transform::setPosition, end, seconds);
}

Tween localMove(GameObject& obj, glm::vec3 end, float seconds) {
  return vec3Tween(obj, &Transform::localPosition, &Transform::setLocalPosition, end, seconds);
}

Tween moveX(GameObject& obj, float x, float seconds) { return axisTween(obj, true, 0, x, seconds); }
Tween moveY(GameObject& obj, float y, float seconds) { return axisTween(obj, true, 1, y, seconds); }
Tween localMoveX(GameObject& obj, float x, float seconds) { return axisTween(obj, false, 0, x, seconds); }
Tween localMoveY(GameObject& obj, float y, float seconds) { return axisTween(obj, false, 1, y, seconds); }

Tween rotate(GameObject& obj, float degrees, float seconds) {
  Transform* t = &obj.transform();
  // The angle is tweened as a plain number, with no search for the shorter way: from 350 to 10 it
  // turns back through 340 degrees.
  return make<ValueTween<float>>(
      &obj, [t] { return t->rotation(); }, [t](float d) { t->setRotation(d); }, degrees, seconds);
}

Tween localRotate(GameObject& obj, float degrees, float seconds) {
  Transform* t = &obj.transform();
  return make<ValueTween<float>>(
      &obj, [t] { return t->localRotation(); }, [t](float d) { t->setLocalRotation(d); }, degrees, seconds);
}

Tween scale(GameObject& obj, glm::vec3 end, float seconds) {
  return vec3Tween(obj, &Transform::localScale, &Transform::setLocalScale, end, seconds);
}

Tween scale(GameObject& obj, float end, float seconds) {
  Transform* t = &obj.transform();
  // A vec2 keeps z out of the interpolation, and the setter takes z fresh, so a z changed
  // mid-tween survives.
  return make<ValueTween<glm::vec2>>(
      &obj, [t] { return glm::vec2(t->localScale()); },
      [t](glm::vec2 s) {
        t->setLocalScale({s.x, s.y, t->localScale().z});
      },
      glm::vec2(end), seconds);
}

Tween path(GameObject& obj, std::vector<glm::vec3> points, float seconds, bool closed) {
  Transform* t = &obj.transform();
  // The curve starts where the object is when the tween starts, so it is built
  // on the first step; a Restart loop reuses it.
  auto curve = std::make_shared<std::unique_ptr<PathCurve>>();
  // The lambda is not mutable, so the curve sits behind a shared_ptr whose content a const call
  // can still assign. Only the first call's start shapes the curve; later calls use p alone.
  auto shape = [curve, points = std::move(points), closed](const glm::vec3& start, float p) {
    if (!*curve) {
      std::vector<glm::vec3> all{start};
      all.insert(all.end(), points.begin(), points.end());
      *curve = std::make_unique<PathCurve>(std::move(all), closed);
    }
    return (*curve)->at(p);
  };
  return make<ShapedTween<glm::vec3>>(
      &obj, [t] { return t->position(); }, [t](glm::vec3 v) { t->setPosition(v); }, std::move(shape),
      seconds);
}

Tween jump(GameObject& obj, glm::vec3 end, float power, int jumps, float seconds) {
  Transform* t = &obj.transform();
  // Zero or negative jumps count as one; with n at 0 the arc would vanish.
  const int n = std::max(jumps, 1);
  auto shape = [end, power, n](const glm::vec3& start, float p) {
    // Returns end itself, since the sum below can miss it by a rounding error.
    if (p == 1.0f) return end;
    glm::vec3 v = start + (end - start) * p;
    // One parabola per jump over the progress, 0 at each landing, `power` at its top.
    const float q = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(n);
    // With n = 2, p = 0.25 gives f = 0.5 and adds the full power; p = 0.5 gives f = 0, a landing.
    // An ease overshooting to p = 1.1 carries the line past end, but the clamp leaves no arc
    // there.
    const float f = q - std::floor(q);
    v.y += power * 4.0f * f * (1.0f - f);
    return v;
  };
  return make<ShapedTween<glm::vec3>>(
      &obj, [t] { return t->position(); }, [t](glm::vec3 v) { t->setPosition(v); }, std::move(shape),
      seconds);
}

}  // namespace qv::Tweens
