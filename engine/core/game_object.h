#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
// Owned by its Scene; everything else holds it through Ref<GameObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace qv {

class Scene;
class Engine;

class GameObject : public Object {
 public:
  /// The tag of an object nobody tagged.
  static constexpr char kUntagged[] = "Untagged";

  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) {
    name_ = std::move(n);
    ++rosterMoves_;
  }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) {
    tag_ = std::move(t);
    ++rosterMoves_;
  }
  /// No string is built for a literal: tags are compared in place.
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return active_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeAt_ == activityEpoch_ ? activeCached_ : findActive(); }
  /// Activation calls onEnable / onDisable down the hierarchy; deactivation
  /// stops the routines of every component below.
  void setActive(bool on);
  /// Destruction has been requested; the object still exists until the frame ends.
  bool isDestroying() const { return destroying_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    return out;
  }

  /// Depth-first, this object first; inactive children included when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* ch : transform_.children()) {
      if (auto* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parentObject()) {
      if (auto* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }

  using ComponentList = PoolVector<std::unique_ptr<Component>>;
  const ComponentList& components() const { return components_; }

  /// Creates a child object in the same scene; it goes live with its parent.
  GameObject& createChild(const std::string& name);
  GameObject* parentObject() const;
  /// Live objects have had awake; objects being built by a template are not live yet.
  bool isLive() const { return live_; }
  /// Whether some component here may still do something in the hook.
  bool mayUse(Component::Hook h) const { return (usedHooks_ & static_cast<uint16_t>(h)) != 0; }
  /// Moves whenever an object joins or leaves a scene, a component is added or
  /// destroyed, or an object is re-parented, renamed or retagged: objects picked
  /// out of the scenes by any of those stay the same pick while it reads the same.
  /// Activity, placement and enabled flags are not covered: read them live.
  static uint64_t rosterClock() { return rosterMoves_ + Component::hierarchyEpoch(); }

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;
  friend class Transform;
  void attach(std::unique_ptr<Component> c);
  void hooksChanged();
  void hierarchyMoved();  // re-parented: what is active below may have changed
  void hookWoke();        // a component's sleeping hook has work again
  /// Some object's own activity or parent changed: every cached answer of
  /// activeInHierarchy() is stale.
  static void activityMoved() { ++activityEpoch_; }
  bool findActive() const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = kUntagged;
  int layer_ = 0;
  bool active_ = true;
  bool live_ = false;
  bool destroying_ = false;
  uint16_t usedHooks_ = 0;  // union of the hooks its components have not shown to be empty
  // activeInHierarchy() as of activityEpoch_ == activeAt_: the hook passes ask it
  // of every object before and after each call, and the answer rarely changes.
  mutable bool activeCached_ = false;
  mutable uint64_t activeAt_ = 0;
  static inline uint64_t activityEpoch_ = 1;
  static inline uint64_t rosterMoves_ = 0;  // with Component::hierarchyEpoch(), rosterClock()
  uint64_t seq_ = 0;                        // creation number within its scene (the order of objects_)
  Transform transform_;
  ComponentList components_;
};

}  // namespace qv
