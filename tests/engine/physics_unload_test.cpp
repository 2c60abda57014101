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
