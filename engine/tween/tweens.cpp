/*
 * Makes integer tweens, sequences and delayed calls, all registered with the current TweenSystem.
 */
#include "engine/tween/tweens.h"

namespace qv::Tweens {

Tween integer(const Object& target, int from, int to, float seconds, Callable<void(int)> onStep) {
  return make<IntegerTween>(&target, from, to, seconds, std::move(onStep));
}

namespace {
Sequence makeSequence(const Object* target) {
  auto node = std::make_shared<SequenceNode>();
  // Must precede add, which counts the tween on its target.
  node->setTarget(target);
  TweenSystem::current().add(node);
  return Sequence(node);
}
}  // namespace

Sequence sequence() { return makeSequence(nullptr); }

Sequence sequence(const Object& target) { return makeSequence(&target); }

Tween delayedCall(const Object& target, float seconds, Callable<void()> fn) {
  Sequence s = makeSequence(&target);
  // fn is the completion callback, so killing the returned handle without complete drops the call.
  s.appendInterval(seconds).onComplete(std::move(fn));
  return s;
}

}  // namespace qv::Tweens
