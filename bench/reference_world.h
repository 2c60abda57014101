#pragma once
// The yardstick for the engine's physics step: a bare Box2D 2.4 world with the
// run scene's bodies (stage pieces on their own static bodies, the character's
// dynamic body with its damage sensor, the near-miss zone on a kinematic body)
// and N arrow-like kinematic sensors, each on its own body with a second body
// for its near-miss sensor, as the game builds them. Each step it does the least
// any engine must do for kinematic sensors, which Box2D never pairs: a
// broad-phase query and an exact overlap test per pair, each pair once, and
// begin / end found by diffing the sorted pair list with the last step's.
// Arrows leave the stage and are replaced, so bodies are made and destroyed too.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace bench {

class ReferenceWorld {
 public:
  explicit ReferenceWorld(int arrows, uint32_t seed = 1);
  ~ReferenceWorld();

  /// One 0.02 s step: arrows moved, world stepped, sensor overlaps diffed, arrows replaced.
  void step();

  long begins() const { return begins_; }
  long ends() const { return ends_; }
  long spawned() const { return spawned_; }
  b2World& world() { return *world_; }
  int arrows() const { return static_cast<int>(arrows_.size()); }

 private:
  struct Arrow {
    b2Body* hit = nullptr;
    b2Body* sensor = nullptr;
  };
  struct Listener : b2ContactListener {
    long begins = 0, ends = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
  };

  Arrow makeArrow();
  void dropArrow(Arrow& a);
  b2Body* kinematicSensor(b2Vec2 at, float angle, b2Vec2 v, uint16_t category, uint16_t mask, b2Vec2 half);
  void overlapPass();

  std::unique_ptr<b2World> world_;
  Listener listener_;
  b2Body* chara_ = nullptr;
  b2Body* zone_ = nullptr;
  std::vector<Arrow> arrows_;
  std::vector<uint64_t> pairs_, prev_;
  std::vector<b2Fixture*> found_;
  std::mt19937 rng_;
  long begins_ = 0, ends_ = 0, spawned_ = 0;
  uint32_t nextId_ = 1;
};

}  // namespace bench
