#pragma once
// A loaded scene: the objects it owns, in creation order (which is also the order
// in which every hook is called, so runs are deterministic).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace qv {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();

  const std::string& name() const { return name_; }
  /// Creates a root object in this scene. It goes live (awake) when the scene
  /// builder or the spawn that created it returns.
  GameObject& create(const std::string& name);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject& adopt(std::unique_ptr<GameObject> obj);
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

using SceneBuilder = std::function<void(Scene&)>;

/// A stored object that is spawned as a fresh copy: the builder fills in a new
/// object (components, values, children) each time.
struct Template {
  std::string name;
  std::function<void(GameObject&)> build;
  /// Where the template places its copy when the spawner names no place.
  glm::vec3 position{0.0f};
  float rotation = 0;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace qv
