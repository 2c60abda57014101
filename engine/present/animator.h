#pragma once
// Animation controller state: named bool and float parameters that the game
// writes and the drawing layer reads to pick a pose. Ordered maps keep every
// iteration deterministic.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace qv {

class Animator : public Component {
 public:
  // Looked up by view: a name passed as a literal builds no string.
  void setBool(std::string_view name, bool v) { set(bools_, name, v); }
  /// Unset parameters read false / 0.
  bool getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void setFloat(std::string_view name, float v) { set(floats_, name, v); }
  float getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void setTrigger(std::string_view name) { set(bools_, name, true); }
  const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

 private:
  template <class T>
  static void set(std::map<std::string, T, std::less<>>& params, std::string_view name, T v) {
    auto it = params.find(name);
    if (it != params.end())
      it->second = v;
    else
      params.emplace(std::string(name), v);
  }

  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace qv
