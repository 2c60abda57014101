#pragma once
// A simulated body. Every collider on its object or below it (with no nearer
// Rigidbody2D in between) becomes a fixture of this body. Values set before the
// object goes live are kept and applied when the Box2D body is created.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"

class b2Body;

namespace qv {

class PhysicsWorld;
class Collider2D;

enum class BodyType2D { Dynamic, Kinematic, Static };

/// Force: continuous, in newtons, used by the next world step only (call it every
/// fixedUpdate to keep pushing). Impulse: N·s, changes the velocity at once by impulse/mass.
enum class ForceMode2D { Force, Impulse };

/// Bit flags for Rigidbody2D::setConstraints.
namespace RigidbodyConstraints2D {
constexpr uint32_t None = 0;
constexpr uint32_t FreezePositionX = 1u << 0;
constexpr uint32_t FreezePositionY = 1u << 1;
constexpr uint32_t FreezeRotation = 1u << 2;
constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY;
constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints2D

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  /// Dynamic by default. Changing the type keeps touching pairs touching (no exit/enter).
  BodyType2D bodyType() const { return type_; }
  void setBodyType(BodyType2D type);

  /// Linear velocity in m/s (world axes).
  glm::vec2 velocity() const;
  void setVelocity(glm::vec2 v);
  /// Angular velocity in degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);
  /// Multiplies the world gravity for this body; 0 floats, 1 by default.
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  /// Mass in kg: from the colliders' density and area unless set here; 0 for
  /// kinematic and static bodies.
  float mass() const;
  /// Fixes the mass in kg (> 0), whatever the colliders' density; <= 0 goes back
  /// to the mass from density.
  void setMass(float kg);
  /// Linear damping in 1/s (Box2D's linear damping).
  float linearDrag() const { return linearDrag_; }
  void setLinearDrag(float perSecond);
  /// Angular damping in 1/s.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float perSecond);

  /// Pushes through the centre of mass; see ForceMode2D for units. Only dynamic
  /// bodies respond. Before the body exists the push waits for the next step.
  void addForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);

  /// RigidbodyConstraints2D flags. Frozen position axes are held exactly: the
  /// velocity on that axis is zeroed and the position restored around each step.
  uint32_t constraints() const { return constraints_; }
  void setConstraints(uint32_t flags);

  /// World position of the body in metres (the object's position before the body exists).
  glm::vec2 position() const;
  /// World rotation of the body in degrees.
  float rotation() const;

  /// A body that is not simulated has no contacts at all (they end, with exits).
  bool simulated() const { return simulated_; }
  void setSimulated(bool on);

  /// Makes the body (with the values set so far) and switches it on.
  void onEnable() override;
  /// Switches the body off; its touching pairs end with exits.
  void onDisable() override;
  /// Frees the body; its colliders move to the next body up or to an internal static one.
  void onDestroy() override;

  // --- plumbing (PhysicsWorld and colliders) ----------------------------------
  /// The Box2D body, or null before the object is live. Never keep it past a frame.
  b2Body* body() const { return body_; }
  /// Creates the Box2D body now if this component may have one.
  b2Body* ensureBody();
  /// Creation order, used wherever bodies need a stable order.
  uint64_t serial() const { return serial_; }
  /// Moves whenever a Rigidbody2D is made or destroyed anywhere.
  static uint64_t bodiesClock() { return bodiesMade_; }

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  /// Also settles whether the body may sleep: its fixtures may have changed.
  void applyMass();
  void applySleep();
  void applyEnabled();
  void destroyBody();

  PhysicsWorld* world_ = nullptr;
  // Read and written for every body in each step's push, hold and pull: kept together.
  b2Body* body_ = nullptr;
  uint32_t constraints_ = RigidbodyConstraints2D::None;
  // The object's world pose as last synced with the body: a difference means
  // code or a tween moved the object, which then wins over the simulation.
  glm::vec2 syncedPos_{0.0f};
  float syncedRot_ = 0;
  uint64_t syncedAt_ = 0;    // Transform::changeClock() when syncedPos_ / syncedRot_ were last true
  glm::vec2 bodyPos_{0.0f};  // the body's pose at that sync, to pull only what the step changed
  float bodyAngle_ = 0;
  glm::vec2 pendingForce_{0.0f};
  glm::vec2 pendingImpulse_{0.0f};
  glm::vec2 frozenPos_{0.0f};

  PoolVector<Collider2D*> colliders_;  // attached here, in creation order
  static inline uint64_t bodiesMade_ = 0;
  uint64_t serial_;
  BodyType2D type_ = BodyType2D::Dynamic;
  glm::vec2 velocity_{0.0f};
  float angularVelocity_ = 0;  // degrees per second
  float gravityScale_ = 1;
  float mass_ = 0;  // explicit mass; 0 means from density
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  bool simulated_ = true;
  bool live_ = false;  // between onEnable and onDisable
};

}  // namespace qv
