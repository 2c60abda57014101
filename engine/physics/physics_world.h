#pragma once
// The 2D physics world: one Box2D world per Engine, made the first time a body
// or collider needs it (engine.system<PhysicsWorld>()).
//
// A fixed step runs, in order: push objects moved by code or tweens into their
// bodies · rebuild fixtures whose scale or shape changed · Box2D Step · find the
// trigger overlaps Box2D does not form (no dynamic body on either side) ·
// dispatch contact hooks · pull dynamic and kinematic bodies into their objects.
// Hooks run after Step, never inside a Box2D callback, so they may change
// anything; an object moved during the hooks keeps the place the code gave it.
// Sleeping is off: a resting body must still notice a trigger moved onto it.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/engine.h"
#include "engine/physics/contact_tracker.h"

namespace qv {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld : public EngineSystem {
 public:
  /// Most collision layers the matrix can tell apart (Box2D has 16 category bits).
  static constexpr int kMaxLayers = 16;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  /// World gravity in m/s²; (0, -9.81) by default.
  glm::vec2 gravity() const;
  void setGravity(glm::vec2 g);

  /// Whether objects on layers a and b may touch (symmetric); all may by default.
  /// Layers come from layerNamed(); indices past 15 are treated as Default. A pair
  /// that stops colliding ends with an exit at the next step.
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  /// Box2D solver iterations per step.
  int velocityIterations = 8;
  int positionIterations = 3;

  /// One world step of dt seconds (see the order above). Called by the engine.
  void fixedStep(float dt) override;
  /// Catches colliders of a destroyed object still in the world (normally none).
  void objectDestroyed(GameObject& obj) override;

  /// The Box2D world, for ray casts and queries. Create and destroy nothing in it
  /// directly, and never call it from inside a Box2D callback.
  b2World& box2d() { return *world_; }

  // --- plumbing (Rigidbody2D and Collider2D) ------------------------------------
  /// Registration, kept in creation order; a component registers once and leaves on destroy.
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);
  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);
  /// Ends the collider's touching pairs (it is leaving the world).
  void endContactsOf(const Collider2D& c) { contacts_.endPairsOf(c); }
  /// Category and mask bits for fixtures on a layer.
  b2Filter filterFor(int layer) const;
  /// Moves onto rb the attached colliders for which it is now the nearest body.
  void adoptColliders(Rigidbody2D& rb);
  /// Colliders currently on the given body, in creation order.
  std::vector<Collider2D*> collidersOn(const Rigidbody2D& rb) const;

 private:
  void pushBodies();
  void holdFrozen(bool afterStep);
  void pullBodies();
  void findSensorGaps(TouchMap& out) const;
  void refilterAll();
  static int layerBit(int layer);

  ContactTracker contacts_;  // declared before the world: it must outlive Box2D's pointer to it
  std::unique_ptr<b2World> world_;
  std::vector<Rigidbody2D*> bodies_;    // creation order
  std::vector<Collider2D*> colliders_;  // creation order
  std::array<uint16_t, kMaxLayers> masks_;
};

}  // namespace qv
