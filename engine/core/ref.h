#pragma once
// Weak handle to a scene object or component. Reads as empty once the target is
// destroyed; never dangles. Copyable, comparable, cheap.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace qv {

/// Reports a dereferenced Ref whose target is gone (or was never set) and aborts:
/// going on would touch freed or null memory.
[[noreturn]] inline void refDereferenceFailed(bool wasSet) {
  std::fprintf(
      stderr, "%s\n",
      wasSet ? "qv::Ref dereferenced after its target was destroyed" : "qv::Ref dereferenced while empty");
  std::abort();
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  Ref(T& p) { reset(&p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : life_(o.token()), ptr_(o.rawUnchecked()) {}

  void reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? static_cast<const Object*>(p)->lifeToken() : nullptr;
  }

  /// The target, or nullptr once it has been destroyed.
  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  /// The target, which must be alive: where it may be gone, test it or use get().
  T* operator->() const { return live(); }
  T& operator*() const { return *live(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  const std::shared_ptr<LifeToken>& token() const { return life_; }
  T* rawUnchecked() const { return ptr_; }

 private:
  T* live() const {
    T* p = get();
    if (!p) refDereferenceFailed(life_ != nullptr);
    return p;
  }

  std::shared_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

}  // namespace qv
