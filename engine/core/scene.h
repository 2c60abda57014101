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
  /// The active objects that may use a per-frame hook (0 fixed, 1 update, 2 late),
  /// in creation order; rebuilt only after objects, their hooks or their activity
  /// changed, so a frame does not walk every object (hidden panels among them)
  /// of the scene three times.
  const std::vector<GameObject*>& hookUsers(int kind, Component::Hook which);
  /// Objects, their hooks or what is active changed: the lists are built again.
  /// An object woken during a pass is not in that pass's list, so the pass goes
  /// on over all objects from where it stands.
  void usersChanged() {
    usersStale_ = 0x7;
    ++GameObject::rosterMoves_;
  }
  /// An object's union of hooks changed by these bits: only the lists of those
  /// hooks need building again (the contact hooks have no list).
  void hooksChanged(uint16_t changed) {
    using H = Component::Hook;
    if (changed & static_cast<uint16_t>(H::FixedUpdate)) usersStale_ |= 0x1;
    if (changed & static_cast<uint16_t>(H::Update)) usersStale_ |= 0x2;
    if (changed & static_cast<uint16_t>(H::LateUpdate)) usersStale_ |= 0x4;
  }
  void activityChanged(const GameObject& o) {
    usersStale_ = 0x7;
    if (passing_ && o.seq_ < passSeqEnd_) woke_ = true;
  }
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> users_[3];  // active objects whose components may use the hook
  uint64_t nextSeq_ = 0;               // creation number of the next object adopted
  size_t standing_ = 0;                // objects not being destroyed: a count needs no walk
  uint64_t freed_ = 0;                 // moves whenever objects are freed: a pass over a list must stop
  int passing_ = 0;                    // hook passes under way over this scene
  uint64_t passSeqEnd_ = 0;            // objects from this creation number on wait for the next pass
  bool woke_ = false;
  uint8_t usersStale_ = 0x7;  // one bit per list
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
