#pragma once
// What a solid contact hook receives. Everything is seen from the side whose
// hook runs: `collider` and `gameObject` are the other side, `otherCollider`
// is this side's own collider (the naming the game code expects).
#include <glm/glm.hpp>
#include <vector>

namespace qv {

class Collider2D;
class Rigidbody2D;
class GameObject;

/// One solid contact as seen by one side. Pointers are valid during the hook only:
/// keep a Ref if the game needs them later.
struct Collision2D {
  /// The other side's collider.
  Collider2D* collider = nullptr;
  /// This side's collider.
  Collider2D* otherCollider = nullptr;
  /// The other side's body; null when the other collider has no Rigidbody2D.
  Rigidbody2D* rigidbody = nullptr;
  /// This side's body; null when this collider has no Rigidbody2D.
  Rigidbody2D* otherRigidbody = nullptr;
  /// The other side's object (the collider's object, not its body's).
  GameObject* gameObject = nullptr;
  /// World contact points in metres (at most two); empty on exit.
  std::vector<glm::vec2> contacts;
  /// Unit normal pointing from the other side toward this one (a floor pushes up).
  glm::vec2 normal{0.0f};
  /// Velocity of the other side minus this side at the contact, m/s, before the
  /// step's solver ran (so a landing reads the impact speed, not zero).
  glm::vec2 relativeVelocity{0.0f};
};

}  // namespace qv
