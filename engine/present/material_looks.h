#pragma once
// What a sprite renderer's named material looks like when drawn. The game
// registers its looks by name; unknown names draw plainly.
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace qv {

struct MaterialLook {
  glm::vec4 tint{1, 1, 1, 1};  // multiplied into the sprite colour
  float pulseHz = 0;           // > 0: the tint breathes in and out at this rate
  bool glow = false;           // an additive halo of the same picture behind it
};

class MaterialLooks {
 public:
  static void define(const std::string& name, MaterialLook look) { table()[name] = look; }
  static const MaterialLook* find(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
  }

 private:
  static std::map<std::string, MaterialLook>& table() {
    static std::map<std::string, MaterialLook> t;
    return t;
  }
};

}  // namespace qv
