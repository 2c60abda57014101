// Rigidbody2D driven through a real Engine: gravity, forces, constraints, and
// that two identical runs land on identical numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

using namespace qv;

namespace {

constexpr float kFrame = 0.02f;  // one fixed step per frame

GameObject& spawnBox(Engine& e, const std::string& name, glm::vec2 at,
                     const std::function<void(Rigidbody2D&)>& setup = {}) {
  return e.spawn(
      name,
      [&](GameObject& o) {
        auto& rb = o.addComponent<Rigidbody2D>();
        o.addComponent<BoxCollider2D>();
        if (setup) setup(rb);
      },
      glm::vec3(at, 0));
}

// Pushes once or every fixed step, from fixedUpdate as game code does.
struct Pusher : Behaviour {
  glm::vec2 push{0.0f};
  ForceMode2D mode = ForceMode2D::Force;
  bool everyStep = false;
  int pushes = 0;
  void fixedUpdate() override {
    if (everyStep || pushes == 0) {
      gameObject().getComponent<Rigidbody2D>()->addForce(push, mode);
      ++pushes;
    }
  }
};

class PhysicsBodyTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(kFrame);
  }
  Engine engine_{1};
};

}  // namespace

TEST_F(PhysicsBodyTest, FallsUnderGravityScaledPerBody) {
  struct Case {
    float scale;
    bool setWhileBuilding;  // through the template, before the body exists
  };
  const std::vector<Case> cases{{1, true}, {0, true}, {2, true}, {0.5f, false}, {0, false}};
  std::vector<GameObject*> objs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case c = cases[i];
    GameObject& o = spawnBox(engine_, "box" + std::to_string(i), {3.0f * float(i), 0}, [c](Rigidbody2D& rb) {
      if (c.setWhileBuilding) rb.setGravityScale(c.scale);
    });
    if (!c.setWhileBuilding) o.getComponent<Rigidbody2D>()->setGravityScale(c.scale);
    objs.push_back(&o);
  }
  run(50);  // one second
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    auto* rb = objs[i]->getComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->velocity().y, -9.81f * cases[i].scale, 1e-3f);
    // Semi-implicit Euler: the drop after n steps is g * dt² * n(n+1)/2.
    EXPECT_NEAR(rb->position().y, -9.81f * cases[i].scale * kFrame * kFrame * 1275.0f, 1e-3f);
    EXPECT_EQ(objs[i]->transform().position().y, rb->position().y);  // pulled into the object
    EXPECT_EQ(objs[i]->transform().position().x, 3.0f * float(i));
  }
}

TEST_F(PhysicsBodyTest, ForceActsForOneStepImpulseAtOnce) {
  struct Case {
    ForceMode2D mode;
    bool everyStep;
    float velocityAfterOneSecond;  // m/s for 10 N or 10 N·s on 2 kg
  };
  const std::vector<Case> cases{
      {ForceMode2D::Force, false, 10.0f / 2.0f * kFrame},  // one step's worth only
      {ForceMode2D::Force, true, 10.0f / 2.0f * 1.0f},     // F/m * t
      {ForceMode2D::Impulse, false, 10.0f / 2.0f},         // impulse / m
  };
  std::vector<GameObject*> objs;
  for (size_t i = 0; i < cases.size(); ++i) {
    GameObject& o = spawnBox(engine_, "box", {0, 3.0f * float(i)}, [](Rigidbody2D& rb) {
      rb.setGravityScale(0);
      rb.setMass(2);
    });
    auto& p = o.addComponent<Pusher>();
    p.push = {10, 0};
    p.mode = cases[i].mode;
    p.everyStep = cases[i].everyStep;
    objs.push_back(&o);
  }
  EXPECT_FLOAT_EQ(objs[0]->getComponent<Rigidbody2D>()->mass(), 2.0f);
  run(50);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_NEAR(objs[i]->getComponent<Rigidbody2D>()->velocity().x, cases[i].velocityAfterOneSecond, 1e-4f);
    EXPECT_EQ(objs[i]->getComponent<Rigidbody2D>()->velocity().y, 0.0f);
  }
  // An impulse changes the velocity before any step runs.
  auto* rb = objs[2]->getComponent<Rigidbody2D>();
  rb->addForce({0, 4}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, FrozenAxesStayPutUnderGravityVelocityAndImpulse) {
  using namespace RigidbodyConstraints2D;
  struct Case {
    uint32_t flags;
    bool xMoves, yMoves, turns;
  };
  const std::vector<Case> cases{{FreezeAll, false, false, false},
                                {FreezePositionX, false, true, true},
                                {FreezePositionY | FreezeRotation, true, false, false}};
  std::vector<GameObject*> objs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const uint32_t flags = cases[i].flags;
    GameObject& o = spawnBox(engine_, "box", {4.0f * float(i), 1.0f}, [flags](Rigidbody2D& rb) {
      rb.setConstraints(flags);
      rb.setVelocity({3, 3});
      rb.setAngularVelocity(90);
    });
    o.getComponent<Rigidbody2D>()->addForce({5, 5}, ForceMode2D::Impulse);
    objs.push_back(&o);
  }
  run(25);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const glm::vec3 p = objs[i]->transform().position();
    EXPECT_EQ(p.x != 4.0f * float(i), cases[i].xMoves);
    EXPECT_EQ(p.y != 1.0f, cases[i].yMoves);
    EXPECT_EQ(objs[i]->transform().rotation() != 0.0f, cases[i].turns);
  }
}

namespace {
// Notes every solid contact begin, so two runs can compare their dispatch order too.
struct ContactNotes : Behaviour {
  std::vector<std::string>* out = nullptr;
  void onCollisionEnter(Collision2D& c) override {
    out->push_back(std::to_string(Time::frameCount()) + " " + gameObject().name() + " " +
                   c.collider->gameObject().name());
  }
};

struct PileResult {
  std::vector<float> poses;
  std::vector<std::string> contacts;
};

// A small pile with seeded scatter.
PileResult pileRun() {
  PileResult r;
  Engine e(7);
  e.spawn("floor", [](GameObject& o) { o.addComponent<BoxCollider2D>().setSize({20, 1}); });
  for (int i = 0; i < 12; ++i) {
    const glm::vec2 at{e.random().range(-2.0f, 2.0f), 2.0f + 1.2f * float(i)};
    e.spawn(
        "piece" + std::to_string(i),
        [&r, i](GameObject& o) {
          o.addComponent<Rigidbody2D>().setAngularVelocity(float(i) * 10.0f);
          if (i % 2)
            o.addComponent<CircleCollider2D>().setRadius(0.4f);
          else
            o.addComponent<BoxCollider2D>().setSize({0.8f, 0.6f});
          o.addComponent<ContactNotes>().out = &r.contacts;
        },
        glm::vec3(at, 0), float(i) * 7.0f);
  }
  for (int f = 0; f < 150; ++f) e.frame(kFrame);
  e.forEachObject([&](GameObject& o) {
    r.poses.push_back(o.transform().position().x);
    r.poses.push_back(o.transform().position().y);
    r.poses.push_back(o.transform().rotation());
  });
  return r;
}
}  // namespace

TEST(PhysicsDeterminismTest, IdenticalRunsGiveIdenticalPosesAndContacts) {
  Log::setEcho(false);
  const PileResult a = pileRun();
  const PileResult b = pileRun();
  ASSERT_EQ(a.poses.size(), 13u * 3u);
  EXPECT_EQ(a.poses, b.poses);  // bit for bit, not nearly
  EXPECT_EQ(a.contacts, b.contacts);
  EXPECT_GT(a.contacts.size(), 12u);
  // The pile has settled on the floor rather than fallen through it.
  for (size_t i = 3; i < a.poses.size(); i += 3) EXPECT_GT(a.poses[i + 1], 0.0f);
}

TEST_F(PhysicsBodyTest, RemovingTheBodyLeavesAStaticColliderAndAddingOneMakesItFall) {
  GameObject& box = spawnBox(engine_, "box", {0, 0});
  GameObject& ball = engine_.spawn(
      "ball",
      [](GameObject& o) {
        o.addComponent<Rigidbody2D>();
        o.addComponent<CircleCollider2D>().setRadius(0.25f);
      },
      glm::vec3(0, 3, 0));
  run(5);
  engine_.destroy(box.getComponent<Rigidbody2D>());
  run(1);
  const float y = box.transform().position().y;
  EXPECT_LT(y, 0.0f);
  EXPECT_EQ(box.getComponent<Collider2D>()->attachedRigidbody(), nullptr);
  run(60);
  EXPECT_EQ(box.transform().position().y, y);  // static now: it holds the ball up
  EXPECT_NEAR(ball.transform().position().y, y + 0.75f, 0.03f);

  auto& rb = box.addComponent<Rigidbody2D>();
  EXPECT_EQ(box.getComponent<Collider2D>()->attachedRigidbody(), &rb);
  run(10);
  EXPECT_LT(box.transform().position().y, y - 0.1f);
}

// A body-less collider given a parent with a body becomes part of that body
// (its fixtures go with it, falling), and a static one again once taken out.
TEST_F(PhysicsBodyTest, ReparentingMovesAColliderOntoTheNewParentsBodyAndBack) {
  GameObject& carrier = spawnBox(engine_, "carrier", {0, 5}, [](Rigidbody2D& rb) { rb.setGravityScale(0); });
  GameObject& plate = engine_.spawn(
      "plate", [](GameObject& o) { o.addComponent<BoxCollider2D>(); }, glm::vec3(3, 5, 0));
  Collider2D& col = *plate.getComponent<Collider2D>();
  run(2);
  EXPECT_EQ(col.attachedRigidbody(), nullptr);
  plate.transform().setParent(&carrier.transform(), true);
  carrier.getComponent<Rigidbody2D>()->setVelocity({0, -1});
  run(10);
  EXPECT_EQ(col.attachedRigidbody(), carrier.getComponent<Rigidbody2D>());
  EXPECT_LT(plate.transform().position().y, 4.9f);  // carried down with the body
  ASSERT_EQ(col.hasFixtures(), true);
  plate.transform().setParent(nullptr, true);
  run(2);
  EXPECT_EQ(col.attachedRigidbody(), nullptr);
  const float y = plate.transform().position().y;
  run(10);
  EXPECT_EQ(plate.transform().position().y, y);  // static again: left behind
}

// Only a still kinematic body of triggers alone may sleep; a sleeping one still
// meets what falls into it and wakes when given a velocity, and nothing else stops.
TEST_F(PhysicsBodyTest, OnlyStillTriggerBodiesSleepAndTheyStillMeetWhatComes) {
  struct Heard : Behaviour {
    int enters = 0;
    void onTriggerEnter(Collider2D&) override { ++enters; }
  };
  struct Case {
    const char* name;
    BodyType2D type;
    bool trigger;
    glm::vec2 velocity;
    bool sleeps;
  } cases[] = {
      {"stillTrigger", BodyType2D::Kinematic, true, {0, 0}, true},
      {"slowTrigger", BodyType2D::Kinematic, true, {0.004f, 0}, false},  // below Box2D's sleep speed
      {"stillSolid", BodyType2D::Kinematic, false, {0, 0}, false},
      {"floating", BodyType2D::Dynamic, true, {0, 0}, false},
  };
  std::vector<GameObject*> objs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case c = cases[i];
    objs.push_back(&spawnBox(engine_, c.name, {4.0f * float(i), 0}, [c](Rigidbody2D& rb) {
      rb.setBodyType(c.type);
      rb.setGravityScale(0);
      rb.setVelocity(c.velocity);
      rb.gameObject().getComponent<BoxCollider2D>()->setTrigger(c.trigger);
      rb.gameObject().addComponent<Heard>();
    }));
  }
  run(50);  // a second: past Box2D's half second to sleep
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto* rb = objs[i]->getComponent<Rigidbody2D>();
    EXPECT_EQ(!rb->body()->IsAwake(), cases[i].sleeps);
    EXPECT_NEAR(rb->position().x, 4.0f * float(i) + cases[i].velocity.x * 50 * kFrame, 1e-5f);
  }
  // A ball dropped into the sleeping trigger is met there.
  GameObject& ball = engine_.spawn(
      "ball",
      [](GameObject& o) {
        o.addComponent<Rigidbody2D>();
        o.addComponent<CircleCollider2D>().setRadius(0.25f);
      },
      glm::vec3(0, 2, 0));
  run(40);
  EXPECT_LT(ball.transform().position().y, -1.0f);  // fell through it
  EXPECT_EQ(objs[0]->getComponent<Heard>()->enters, 1);
  // Given a velocity, it wakes and moves.
  auto* still = objs[0]->getComponent<Rigidbody2D>();
  still->setVelocity({1, 0});
  run(10);
  EXPECT_TRUE(still->body()->IsAwake());
  EXPECT_NEAR(still->position().x, 10 * kFrame, 1e-5f);
}
