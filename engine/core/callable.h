#pragma once
// A copyable callable like std::function, but its captures never go to the
// heap on their own: up to kInline bytes sit inside the object, anything
// bigger in a block of the block pool. Callbacks made in hooks all through
// play (tween getters, setters, onComplete) then reuse memory in steady play.
//
//   Callable<void(float)> set = [ref, field](float v) { ... };
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/block_pool.h"

namespace qv {

template <class Sig>
class Callable;

namespace detail {
template <class T>
struct IsNullable : std::bool_constant<std::is_pointer_v<T> || std::is_member_pointer_v<T>> {};
template <class S>
struct IsNullable<std::function<S>> : std::true_type {};
template <class S>
struct IsNullable<Callable<S>> : std::true_type {};
}  // namespace detail

template <class R, class... Args>
class Callable<R(Args...)> {
 public:
  /// Captures up to this size (two weak handles and a few values) stay inside.
  static constexpr std::size_t kInline = 48;

  Callable() noexcept = default;
  Callable(std::nullptr_t) noexcept {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, Callable> && std::is_invocable_r_v<R, D&, Args...>>>
  Callable(F&& f) {  // NOLINT(google-explicit-constructor): takes lambdas as std::function does
    if constexpr (detail::IsNullable<D>::value) {
      if (!f) return;  // an empty function stays empty
    }
    emplace<D>(std::forward<F>(f));
  }

  Callable(const Callable& o) {
    if (o.ops_) o.ops_->copy(o, *this);
  }
  Callable(Callable&& o) noexcept { take(o); }
  Callable& operator=(const Callable& o) {
    if (this != &o) {
      Callable copy(o);  // copied first: o may belong to what reset() destroys
      reset();
      take(copy);
    }
    return *this;
  }
  Callable& operator=(Callable&& o) noexcept {
    if (this != &o) {
      Callable moved(std::move(o));
      reset();
      take(moved);
    }
    return *this;
  }
  Callable& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~Callable() { reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  /// Calls the target, which must be set (where std::function would throw).
  R operator()(Args... args) const { return ops_->call(*this, std::forward<Args>(args)...); }

  /// True when the captures sit inside the object rather than in a pool block.
  bool storedInline() const noexcept { return ops_ && ops_->inlined; }

 private:
  struct Ops {
    R (*call)(const Callable&, Args&&...);
    void (*copy)(const Callable& from, Callable& to);
    void (*move)(Callable& from, Callable& to) noexcept;  // leaves `from` empty
    void (*destroy)(Callable&) noexcept;
    bool inlined;
  };

  template <class D>
  static constexpr bool fitsInline() {
    return sizeof(D) <= kInline && std::is_nothrow_move_constructible_v<D>;
  }

  // Like std::function, a const call may change the target's own state.
  template <class D>
  static D& held(const Callable& c) noexcept {
    auto& self = const_cast<Callable&>(c);
    if constexpr (fitsInline<D>())
      return *std::launder(reinterpret_cast<D*>(self.buffer_));
    else
      return *static_cast<D*>(self.block());
  }

  template <class D, class F>
  void emplace(F&& f) {
    static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned captures are not supported");
    if constexpr (fitsInline<D>()) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
    } else {
      void* b = poolAllocate(sizeof(D));
      try {
        ::new (b) D(std::forward<F>(f));
      } catch (...) {
        poolFree(b, sizeof(D));
        throw;
      }
      ::new (static_cast<void*>(buffer_)) void*(b);
    }
    ops_ = &kOps<D>;
  }

  template <class D>
  static constexpr Ops kOps{
      [](const Callable& c, Args&&... args) -> R { return held<D>(c)(std::forward<Args>(args)...); },
      [](const Callable& from, Callable& to) { to.emplace<D>(held<D>(from)); },
      [](Callable& from, Callable& to) noexcept {
        if constexpr (fitsInline<D>()) {
          D& src = held<D>(from);
          ::new (static_cast<void*>(to.buffer_)) D(std::move(src));
          src.~D();
        } else {
          ::new (static_cast<void*>(to.buffer_)) void*(from.block());  // the block changes hands
        }
        to.ops_ = from.ops_;
        from.ops_ = nullptr;
      },
      [](Callable& c) noexcept {
        held<D>(c).~D();
        if constexpr (!fitsInline<D>()) poolFree(c.block(), sizeof(D));
      },
      fitsInline<D>()};

  void* block() const noexcept { return *std::launder(reinterpret_cast<void* const*>(buffer_)); }
  void take(Callable& o) noexcept {
    if (o.ops_) o.ops_->move(o, *this);
  }
  void reset() noexcept {
    if (!ops_) return;
    const Ops* ops = ops_;
    ops_ = nullptr;  // a target whose destructor reaches back here finds it empty
    ops->destroy(*this);
  }

  alignas(std::max_align_t) unsigned char buffer_[kInline];
  const Ops* ops_ = nullptr;
};

}  // namespace qv
