#pragma once
// Position, rotation (degrees about the axis facing the viewer) and scale of a
// scene object, relative to its parent. World values are derived on demand so
// a parent that moves carries its children with no bookkeeping.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/block_pool.h"

namespace qv {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  glm::vec3 localPosition() const { return localPos_; }
  void setLocalPosition(glm::vec3 p) {
    localPos_ = p;
    touch();
  }
  float localRotation() const { return localRot_; }
  void setLocalRotation(float degrees) {
    localRot_ = degrees;
    touch();
  }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touch();
  }

  /// A process-wide count of transform changes; every change takes a fresh value.
  static uint64_t changeClock() { return clock_; }
  /// Moves whenever any object is given another parent.
  static uint64_t reparentClock() { return reparents_; }
  /// The latest change to this transform or any ancestor: world values are
  /// unchanged since a moment t when this is at most t, so they need no recomputing.
  uint64_t lastChange() const {
    uint64_t m = changed_;
    for (const Transform* p = parent_; p; p = p->parent_) m = p->changed_ > m ? p->changed_ : m;
    return m;
  }

  glm::vec3 position() const;
  void setPosition(glm::vec3 p);
  /// World rotation in degrees: the sum of the chain's rotations.
  float rotation() const;
  void setRotation(float degrees);
  /// Product of the chain's scales, component by component.
  glm::vec3 lossyScale() const;

  /// Local-to-world matrix of this transform (kept until the chain next changes).
  glm::mat4 localToWorld() const;
  glm::mat4 localMatrix() const;
  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;
  /// Unit vector of the local x axis in world space.
  glm::vec3 right() const;
  glm::vec3 up() const;

  Transform* parent() const { return parent_; }
  /// Re-parents; with keepWorld the world position, rotation and scale stay put.
  void setParent(Transform* parent, bool keepWorld = true);
  /// Children in the order they were attached (kept in the block pool).
  using List = PoolVector<Transform*>;
  const List& children() const { return children_; }
  Transform* find(const std::string& childName) const;

 private:
  void touch() { changed_ = ++clock_; }
  static inline uint64_t clock_ = 0;
  static inline uint64_t reparents_ = 0;
  uint64_t changed_ = ++clock_;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  List children_;
  glm::vec3 localPos_{0.0f};
  float localRot_ = 0.0f;
  glm::vec3 localScale_{1.0f};
  // localToWorld() as of changeClock() == worldAt_ (0: never worked out). Children
  // read their parent's matrix for every world value, several times a step.
  mutable uint64_t worldAt_ = 0;
  mutable glm::mat4 world_{1.0f};
};

}  // namespace qv
