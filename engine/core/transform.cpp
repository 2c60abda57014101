/*
 * Derives world values from the chain of local ones, and turns world values back into local ones
 * when they are set. Every write stamps the transform from a shared change clock, and the cached
 * matrix is reused while no stamp along the chain is newer. Re-parenting also updates the child
 * lists and signals the code that depends on the hierarchy.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/game_object.h"

namespace qv {

// Scale applies first, then rotation, then translation: with scale 2, rotation 90 and position (5,
// 0), local (1, 0) becomes (2, 0), (0, 2), then (5, 2).
glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos_);
  m = glm::rotate(m, glm::radians(localRot_), glm::vec3(0, 0, 1));
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
  // A matrix cached at clock 7 goes stale when a parent's move is stamped 8.
  if (worldAt_ != 0 && lastChange() <= worldAt_) return world_;
  world_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
  worldAt_ = clock_;
  return world_;
}

glm::vec3 Transform::position() const {
  if (!parent_) return localPos_;
  return glm::vec3(parent_->localToWorld() * glm::vec4(localPos_, 1.0f));
}

void Transform::setPosition(glm::vec3 p) {
  touch();
  if (!parent_) {
    localPos_ = p;
    return;
  }
  // The parent's matrix must be invertible, so no scale above may be zero.
  localPos_ = glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f));
}

float Transform::rotation() const { return parent_ ? parent_->rotation() + localRot_ : localRot_; }

void Transform::setRotation(float degrees) {
  touch();
  localRot_ = parent_ ? degrees - parent_->rotation() : degrees;
}

glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::right() const {
  const float r = glm::radians(rotation());
  return {std::cos(r), std::sin(r), 0.0f};
}

glm::vec3 Transform::up() const {
  const float r = glm::radians(rotation());
  return {-std::sin(r), std::cos(r), 0.0f};
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  touch();
  Component::hierarchyChanged();
  ++reparents_;
  owner_.hierarchyMoved();
  // The world pose is read only when it is to be kept (unhooking for a destroy is not).
  glm::vec3 wp(0.0f), ws(1.0f);
  float wr = 0;
  // Must be read before parent_ changes, while these still go through the old chain.
  if (keepWorld) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  parent_ = parent;
  GameObject::activityMoved();
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    touch();
    // World scale 6 under a parent scale of 2 gives 3; a zero parent axis cannot be divided out,
    // so it keeps 6.
    localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
  }
}

// Looks at direct children only; among equal names the first attached wins.
Transform* Transform::find(const std::string& childName) const {
  for (Transform* c : children_) {
    if (c->gameObject().name() == childName) return c;
  }
  return nullptr;
}

}  // namespace qv
