#pragma once
// The yardstick for the engine's physics step: a bare Box2D 2.4 world made to
// do what a recorded run of the scene did (scene_trace.h), and no more. Each
// step it makes and destroys the bodies that came and went, moves only those
// the scene moved other than by their velocity (a tween, a parent, a hand) and
// sets a velocity only where it changed, steps the world, and then does the
// least any engine must do for kinematic and static triggers, which Box2D never
// pairs: a broad-phase query from each body that has a Rigidbody2D in the scene,
// the engine's own overlap test (shape_overlap.h) per pair, each pair once, and
// begin / end found by diffing the sorted pair list with the last step's.
//
// With `arrowsMeetArrows`, every arrow fixture also meets every other arrow
// fixture, whatever the scene's layers say: the work of a scene whose layer
// table lets arrows and their near-miss sensors meet each other.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/scene_trace.h"

namespace bench {

class ReferenceWorld {
 public:
  ReferenceWorld(const SceneTrace& trace, bool arrowsMeetArrows);
  ~ReferenceWorld();

  /// The trace's next 0.02 s step; false once every step has been played.
  bool step();

  long begins() const { return begins_; }
  long ends() const { return ends_; }
  long bodiesMade() const { return made_; }
  b2World& world() { return *world_; }

 private:
  struct Listener : b2ContactListener {
    long begins = 0, ends = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
  };

  void make(int track);
  void drop(int track);
  void drive(int track);
  void overlapPass();

  const SceneTrace& trace_;
  std::unique_ptr<b2World> world_;
  Listener listener_;
  std::vector<b2Filter> filters_;  // per trace fixture, as this world uses them
  std::vector<int> byBirth_, byDeath_;
  size_t nextBirth_ = 0, nextDeath_ = 0;
  std::vector<b2Body*> body_;  // per track, while it lives
  std::vector<int> live_;      // tracks alive now
  std::vector<int> liveAt_;    // per track: its index in live_
  std::vector<uint64_t> pairs_, prev_;
  std::vector<b2Fixture*> found_;
  int step_ = 0;
  long begins_ = 0, ends_ = 0, made_ = 0;
};

}  // namespace bench
