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
// Only a kinematic body made of triggers alone and standing exactly still may
// sleep (Box2D then leaves it out of the solve, where it had nothing to do); every
// other body stays awake, so a resting body still notices a trigger moved onto it.
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/contact_tracker.h"

namespace qv {

class Collider2D;
class Rigidbody2D;

/// Components in creation order, with their serials beside them so one can be
/// found by binary search; removal leaves a null until compact() closes the gaps.
template <class T>
class SerialList {
 public:
  void insert(T& item) {
    compact();
    auto at = std::lower_bound(serials_.begin(), serials_.end(), item.serial());
    const auto i = at - serials_.begin();
    if (at != serials_.end() && *at == item.serial()) return;
    serials_.insert(at, item.serial());
    items_.insert(items_.begin() + i, &item);
  }
  void remove(const T& item) {
    auto at = std::lower_bound(serials_.begin(), serials_.end(), item.serial());
    if (at == serials_.end() || *at != item.serial()) return;
    items_[static_cast<size_t>(at - serials_.begin())] = nullptr;
    holes_ = true;
  }
  void compact() {
    if (!holes_) return;
    size_t w = 0;
    for (size_t r = 0; r < items_.size(); ++r) {
      if (!items_[r]) continue;
      items_[w] = items_[r];
      serials_[w] = serials_[r];
      ++w;
    }
    items_.resize(w);
    serials_.resize(w);
    holes_ = false;
  }
  void clear() {
    items_.clear();
    serials_.clear();
    holes_ = false;
  }
  size_t size() const { return items_.size(); }
  T* operator[](size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
  std::vector<uint64_t> serials_;
  bool holes_ = false;
};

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
  /// Frees at once every contact pair whose sides are all going with the scene;
  /// when every body and collider goes with it, the Box2D world goes whole.
  void sceneUnloading(Scene& scene) override;
  void sceneUnloaded(Scene& /*scene*/) override { wiped_ = false; }
  /// With nothing left in it, the Box2D world is made anew: its broad phase hands
  /// out proxies in an order that depends on its history, and pairs are formed in
  /// that order, so a scene plays the same as the first one of a process.
  void scenesReplaced() override;

  /// The Box2D world, for ray casts and queries. Create and destroy nothing in it
  /// directly, and never call it from inside a Box2D callback.
  b2World& box2d() { return *world_; }
  /// Slots of the contact pair table, in use or free (for benchmarks and tests).
  size_t pairTableSize() const { return contacts_.tableSize(); }

  // --- plumbing (Rigidbody2D and Collider2D) ------------------------------------
  /// Registration, kept in creation order; a component registers once and leaves on destroy.
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);
  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);
  /// Ends the collider's touching pairs (it is leaving the world).
  void endContactsOf(Collider2D& c) { contacts_.endPairsOf(c); }
  /// Category and mask bits for fixtures on a layer.
  b2Filter filterFor(int layer) const;
  /// Moves onto rb the attached colliders for which it is now the nearest body.
  void adoptColliders(Rigidbody2D& rb);
  /// Colliders currently on the given body, in creation order.
  PoolVector<Collider2D*> collidersOn(const Rigidbody2D& rb) const;

 private:
  void pushBodies();
  void holdFrozen(bool afterStep);
  void pullBodies();
  struct GapSearch;
  void findSensorGaps();
  void refilterAll();
  /// Drops the Box2D world with everything in it if all of it belongs to the scene.
  bool wipeIfAllIn(const Scene& scene);
  void freshWorld();
  /// Removal leaves a hole (no search of the list per destroyed component); the
  /// lists are closed up once before they are next walked.
  void compact() {
    bodies_.compact();
    colliders_.compact();
  }
  static int layerBit(int layer);

  ContactTracker contacts_;  // declared before the world: it must outlive Box2D's pointer to it
  std::unique_ptr<b2World> world_;
  SerialList<Rigidbody2D> bodies_;    // creation order
  SerialList<Collider2D> colliders_;  // creation order
  std::array<uint16_t, kMaxLayers> masks_;
  bool wiped_ = false;  // between a whole-world drop and the end of its scene's unload
};

}  // namespace qv
