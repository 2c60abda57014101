#pragma once
// Animation controller state: named bool and float parameters that the game
// writes and the drawing layer reads to pick a pose. Ordered maps keep every
// iteration deterministic.
#include <map>
#include <string>

#include "engine/core/component.h"

namespace qv {

class Animator : public Component {
 public:
  void setBool(const std::string& name, bool v) { bools_[name] = v; }
  /// Unset parameters read false / 0.
  bool getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void setFloat(const std::string& name, float v) { floats_[name] = v; }
  float getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void setTrigger(const std::string& name) { bools_[name] = true; }
  const std::map<std::string, bool>& bools() const { return bools_; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
};

}  // namespace qv
