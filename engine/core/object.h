#pragma once
// Base of everything a Ref can point at: a life token that outlives the object
// so weak references can tell "destroyed" without touching freed memory.
#include <memory>
#include <string>

#include "engine/core/block_pool.h"

namespace qv {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>())) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  // Scene objects and components come and go all through play: they live in
  // the block pool (a virtual destructor hands back the full size).
  static void* operator new(std::size_t n) { return poolAllocate(n); }
  static void operator delete(void* p, std::size_t n) noexcept { poolFree(p, n); }

  /// Tweens in the tween system's list that target this object: when none do,
  /// its destruction need not search the list.
  uint32_t tweenCount() const { return tweens_; }
  void countTween(int delta) const { tweens_ = static_cast<uint32_t>(static_cast<int>(tweens_) + delta); }

 private:
  std::shared_ptr<LifeToken> life_;
  mutable uint32_t tweens_ = 0;
};

}  // namespace qv
