#pragma once
// Animation controller state: named bool and float parameters that the game
// writes and the drawing layer reads to pick a pose.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace qv {

class Animator : public Component {
 public:
  // Looked up by view: a name passed as a literal builds no string.
  void setBool(std::string_view name, bool v) { set(bools_, name, v); }
  /// Unset parameters read false / 0.
  bool getBool(std::string_view name) const {
    const Param<bool>* p = find(bools_, name);
    return p && p->value;
  }
  void setFloat(std::string_view name, float v) { set(floats_, name, v); }
  float getFloat(std::string_view name) const {
    const Param<float>* p = find(floats_, name);
    return p ? p->value : 0.0f;
  }
  void setTrigger(std::string_view name) { set(bools_, name, true); }

  /// Moves whenever a parameter takes a different value or first appears: what
  /// a reader worked out from the parameters still holds while this stays put.
  uint64_t revision() const { return revision_; }

 private:
  template <class T>
  struct Param {
    std::string name;
    T value;
    mutable const char* seen;  // the text the name was last found by
  };

  // A character writes a dozen parameters every frame, each by the same literal:
  // that literal's address finds its entry without comparing text against the
  // others (the text is still checked, an address may have been reused).
  template <class T>
  static const Param<T>* find(const std::vector<Param<T>>& params, std::string_view name) {
    for (const Param<T>& p : params) {
      if (p.seen == name.data() && p.name == name) return &p;
    }
    for (const Param<T>& p : params) {
      if (p.name == name) {
        p.seen = name.data();
        return &p;
      }
    }
    return nullptr;
  }

  template <class T>
  void set(std::vector<Param<T>>& params, std::string_view name, T v) {
    if (auto* p = const_cast<Param<T>*>(find(params, name))) {
      if (p->value != v) ++revision_;
      p->value = v;  // kept as given (a float's sign of zero included)
      return;
    }
    params.push_back({std::string(name), v, name.data()});
    ++revision_;
  }

  std::vector<Param<bool>> bools_;
  std::vector<Param<float>> floats_;
  uint64_t revision_ = 1;
};

}  // namespace qv
