// Leaving a scene ends every contact in it silently: no object hears another's end.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

using namespace qv;

namespace {
struct ExitCounter : Behaviour {
  static inline int exits = 0;
  void onTriggerExit(Collider2D&) override { ++exits; }
};

void overlappingPair(Scene& s) {
  GameObject& a = s.create("sensor");
  a.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
  auto& ca = a.addComponent<BoxCollider2D>();
  ca.setTrigger(true);
  a.addComponent<ExitCounter>();
  GameObject& b = s.create("zone");
  b.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
  b.addComponent<BoxCollider2D>().setTrigger(true);
  b.addComponent<ExitCounter>();
}
}  // namespace

TEST(PhysicsUnload, ReplacingTheSceneSendsNoExitsButDestroyingOneSideStillDoes) {
  Log::setEcho(false);
  Engine engine(1);
  engine.registerScene("Pair", overlappingPair);
  engine.registerScene("Empty", [](Scene&) {});
  ASSERT_TRUE(engine.loadNow("Pair"));
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  ExitCounter::exits = 0;
  engine.load("Empty");
  engine.frame(0.02f);
  EXPECT_EQ(ExitCounter::exits, 0);

  engine.load("Pair");
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  engine.destroy(engine.find("zone"));
  engine.frame(0.02f);
  engine.frame(0.02f);
  EXPECT_EQ(ExitCounter::exits, 1);  // the sensor that stays hears the zone go
}

namespace {
struct Lifecycle : Behaviour {
  static inline int enters = 0, disables = 0, destroys = 0;
  static inline glm::vec2 lastVelocity{0.0f};
  void onTriggerEnter(Collider2D&) override { ++enters; }
  Rigidbody2D* rb = nullptr;
  void awake() override { rb = gameObject().getComponent<Rigidbody2D>(); }
  void onDisable() override {
    ++disables;
    lastVelocity = rb->velocity();  // the body was switched off first
  }
  void onDestroy() override { ++destroys; }
};

GameObject& movingSensor(Scene& s, const char* name, glm::vec2 velocity) {
  GameObject& o = s.create(name);
  auto& rb = o.addComponent<Rigidbody2D>();
  rb.setBodyType(BodyType2D::Kinematic);
  rb.setVelocity(velocity);
  o.addComponent<BoxCollider2D>().setTrigger(true);
  o.addComponent<Lifecycle>();
  o.addComponent<ExitCounter>();
  return o;
}
}  // namespace

// A scene that holds every body goes with its whole physics world: the hooks
// still run, a body's motion is still readable in them, and the next scene's
// contacts start afresh.
TEST(PhysicsUnload, ASceneWithEveryBodyGoesWholeAndTheNextStartsAfresh) {
  Log::setEcho(false);
  Engine engine(1);
  engine.registerScene("Pair", [](Scene& s) {
    movingSensor(s, "a", {0.5f, 0});
    // Falls: its velocity lives only in the Box2D body.
    movingSensor(s, "b", {0, 0}).getComponent<Rigidbody2D>()->setBodyType(BodyType2D::Dynamic);
  });
  engine.registerScene("Empty", [](Scene&) {});
  ASSERT_TRUE(engine.loadNow("Pair"));
  Lifecycle::enters = 0;
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  EXPECT_EQ(Lifecycle::enters, 2);  // each side once
  Lifecycle::disables = Lifecycle::destroys = 0;
  ExitCounter::exits = 0;
  engine.load("Empty");
  engine.frame(0.02f);
  EXPECT_EQ(Lifecycle::disables, 2);
  EXPECT_EQ(Lifecycle::destroys, 2);
  EXPECT_EQ(ExitCounter::exits, 0);
  EXPECT_EQ(engine.system<PhysicsWorld>().box2d().GetBodyCount(), 0);

  Lifecycle::enters = 0;
  engine.load("Pair");
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  EXPECT_EQ(Lifecycle::enters, 2);
  EXPECT_EQ(engine.system<PhysicsWorld>().box2d().GetBodyCount(), 2);
  Lifecycle::lastVelocity = {};
  engine.load("Empty");
  engine.frame(0.02f);
  EXPECT_LT(Lifecycle::lastVelocity.y, -0.5f);  // "b", destroyed last, was falling
}

// With bodies in another loaded scene the world stays: the survivor hears the
// leaving side's exit and keeps touching what is left.
TEST(PhysicsUnload, UnloadingOneOfTwoScenesKeepsTheWorldForTheOther) {
  Log::setEcho(false);
  Engine engine(1);
  engine.registerScene("Main", [](Scene& s) { movingSensor(s, "stays", {0, 0}); });
  engine.registerScene("Extra", [](Scene& s) { movingSensor(s, "goes", {0, 0}); });
  ASSERT_TRUE(engine.loadNow("Main"));
  engine.loadAdditive("Extra");
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  ExitCounter::exits = 0;
  engine.unload("Extra");
  engine.frame(0.02f);
  engine.frame(0.02f);
  EXPECT_EQ(ExitCounter::exits, 1);
  EXPECT_EQ(engine.system<PhysicsWorld>().box2d().GetBodyCount(), 1);
  Lifecycle::enters = 0;
  engine.loadAdditive("Extra");
  for (int i = 0; i < 5; ++i) engine.frame(0.02f);
  EXPECT_EQ(Lifecycle::enters, 2);
}
