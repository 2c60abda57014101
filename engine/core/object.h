#pragma once
// Base of everything a Ref can point at: a life token that outlives the object
// so weak references can tell "destroyed" without touching freed memory.
#include <memory>
#include <string>

namespace qv {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  /// Tweens in the tween system's list that target this object: when none do,
  /// its destruction need not search the list.
  uint32_t tweenCount() const { return tweens_; }
  void countTween(int delta) const { tweens_ = static_cast<uint32_t>(static_cast<int>(tweens_) + delta); }

 private:
  std::shared_ptr<LifeToken> life_;
  mutable uint32_t tweens_ = 0;
};

}  // namespace qv
