#pragma once
// Base of the 2D colliders. A collider becomes fixtures of the Rigidbody2D on its
// own object or the nearest ancestor (a compound body, placed by the relative
// transform); with no Rigidbody2D up the chain it gets an internal static body
// that follows its object. Shapes are built from the world scale (negative flips
// included) and rebuilt before the next step when that scale or a shape value changes.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/physics/pair_link.h"

class b2Body;
class b2Fixture;

namespace qv {

class FixtureBuilder;
class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  /// A trigger reports onTrigger* and never pushes. Switching at run time ends the
  /// old kind of contact (exit) and starts the new one (enter) at the next step.
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  /// Shape offset in the object's local space, metres before scaling.
  glm::vec2 offset() const { return offset_; }
  void setOffset(glm::vec2 o);
  /// Coulomb friction, usually 0..1; pairs mix by the square root of the product.
  float friction() const { return friction_; }
  void setFriction(float f);
  /// Restitution 0..1; pairs take the larger one.
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);
  /// kg/m², gives the body its mass unless Rigidbody2D::setMass fixed it.
  float density() const { return density_; }
  void setDensity(float d);

  /// The Rigidbody2D this collider moves with; null for a body-less collider.
  Rigidbody2D* attachedRigidbody() const;
  /// Creation order, used wherever contacts need a stable order.
  uint64_t serial() const { return serial_; }
  /// Whether the collider is in the world right now (enabled, active, non-empty shape).
  bool hasFixtures() const { return !fixtures_.empty(); }

  /// Puts the fixtures into the world on the nearest body (made on demand).
  void onEnable() override;
  /// Takes the fixtures out; every touching pair ends with an exit.
  void onDisable() override;
  void onDestroy() override;

 protected:
  /// Adds the shapes in this object's local space (offset included); see FixtureBuilder.
  virtual void buildShapes(FixtureBuilder& builder) const = 0;
  /// A shape value changed: the fixtures are rebuilt before the next step.
  void shapeChanged() { dirty_ = true; }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend class ContactTracker;
  /// Puts the collider into the world on the body it belongs to now.
  void attach();
  /// Takes the fixtures (and an internal body) out; contact pairs are left alone.
  void detach();
  /// Before a step: follows moves of a body-less collider and rebuilds on change.
  void sync();
  void buildFixtures(b2Body& body, const GameObject& bodyObject);
  void destroyFixtures();
  Rigidbody2D* findBody() const;
  b2Body* hostBody() const;
  /// Writes the scales and placements into key_ (its room is kept between rebuilds).
  void buildKey(const GameObject& bodyObject);
  /// Whether the fixtures still fit the scales and placements (no allocation).
  bool keyMatches(const GameObject& bodyObject) const;

  // Read for every overlap candidate and touching pair: kept together, first.
  Rigidbody2D* rb_ = nullptr;  // the body the fixtures are on (null: ownBody_)
  uint64_t serial_;
  uint64_t heardAt_ = UINT64_MAX;  // ContactTracker's step when heard_ was worked out
  uint8_t heard_ = 0;              // stay hooks a listener may use (ContactTracker's bits)
  int layer_ = 0;
  /// Counts attaches of colliders that had contact pairs: only then can a pair's body change.
  static inline uint64_t reattached_ = 0;

  // Read by every step's sync of every collider: kept next, beside the above.
  PhysicsWorld* world_ = nullptr;
  b2Body* ownBody_ = nullptr;
  bool attached_ = false;
  bool live_ = false;  // between onEnable and onDisable
  bool dirty_ = false;
  uint64_t syncedAt_ = 0;  // Transform::changeClock() when pose and key were last checked
  // When findBody() last agreed with rb_: the nearest body can change only when a
  // body comes or goes or an object is re-parented, not with every component made.
  uint64_t bodySeenAt_ = 0;     // Rigidbody2D::bodiesClock()
  uint64_t parentsSeenAt_ = 0;  // Transform::reparentClock()

  PoolVector<b2Fixture*> fixtures_;
  PoolVector<PairLink> pairSlots_;  // the contact pairs this collider is in (ContactTracker's slots)
  PoolVector<float> key_;           // scales and relative placements the fixtures were built from
  glm::vec2 syncedPos_{0.0f};       // internal body: last pose pushed
  float syncedRot_ = 0;

  bool trigger_ = false;
  glm::vec2 offset_{0.0f};
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;
};

}  // namespace qv
