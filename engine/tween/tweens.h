#pragma once
// Making tweens. Every factory registers with the current engine's
// TweenSystem; the first argument is the target whose life the tween follows.
//
//   Tweens::to(sprite, [&] { return sprite.alpha(); }, [&](float a) { sprite.setAlpha(a); },
//              0.0f, 0.25f);                                  // a presentation wrapper
//   Tweens::integer(label, 0, score, 1.0f, [&](int v) { label.setText(v); });
//
// Transform shortcuts live in transform_tweens.h, punches and shakes in
// shake_tweens.h; this header brings in the handles, sequences and system.
#include <glm/glm.hpp>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/callable.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/value_tween.h"

namespace qv::Tweens {

/// Builds a node of type N for `target` (nullptr: no target) and hands it to
/// the current engine's tweens; the base of every factory and wrapper.
template <class N, class... Args>
Tween make(const Object* target, Args&&... args) {
  // Tweens start from hooks all through play: their nodes live in the block pool.
  auto node = std::allocate_shared<N>(PoolAllocator<N>(), std::forward<Args>(args)...);
  node->setTarget(target);
  return TweenSystem::current().add(std::move(node));
}

/// Tweens a value from where `get` reads it (when the tween starts) to `end`
/// over `seconds`, writing through `set`. T: float, glm::vec2, vec3 or vec4 (colour).
template <class T>
Tween to(const Object& target, std::type_identity_t<Callable<T()>> get,
         std::type_identity_t<Callable<void(T)>> set, T end, float seconds) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                    std::is_same_v<T, glm::vec4>,
                "tween values are float, glm::vec2, glm::vec3 or glm::vec4 (write 1.0f, not 1.0)");
  return make<ValueTween<T>>(&target, std::move(get), std::move(set), end, seconds);
}

/// Counts from `from` to `to` over `seconds`; onStep(value) fires each time the
/// rounded value changes (a score counter), the last call with `to`.
Tween integer(const Object& target, int from, int to, float seconds, Callable<void(int)> onStep);

/// An empty sequence with no target: it lives until it ends or is killed.
Sequence sequence();
/// An empty sequence that dies (silently) with `target`.
Sequence sequence(const Object& target);

/// Calls fn after `seconds` of game time, unless `target` is gone by then.
Tween delayedCall(const Object& target, float seconds, Callable<void()> fn);

}  // namespace qv::Tweens
