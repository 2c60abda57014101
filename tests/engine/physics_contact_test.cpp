// Contact hooks through a real Engine: solid and trigger Enter / Stay / Exit,
// the kinematic trigger gap, colliders vanishing mid-contact, kind switches,
// layers, and static colliders that move or change scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

using namespace qv;

namespace {

// Frames all advance by this fixed step, so distances can be worked out by hand: 5 m/s is 0.1 m
// per frame, and 50 frames make one second.
constexpr float kFrame = 0.02f;
// Shared by the listeners of every Engine and not tied to an engine's life, so a test that loops
// over cases must clear it before each one, or count() would add up lines from earlier cases.
// Object names must not contain spaces, because expectMatched() splits a line at its first and
// last space.
std::vector<std::string> journal;  // "self Event other"

struct Listener : Behaviour {
  // A copy, so a test can look at the contact after the hook has returned. The body pointers in it
  // are only good while those bodies exist.
  Collision2D lastEnter;
  // The other side is named after the object that holds the collider, not the one that holds the
  // body; for a compound body that is the child.
  void note(const char* what, Collider2D& other) {
    journal.push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
  }
  void onTriggerEnter(Collider2D& o) override { note("TriggerEnter", o); }
  void onTriggerStay(Collider2D& o) override { note("TriggerStay", o); }
  void onTriggerExit(Collider2D& o) override { note("TriggerExit", o); }
  void onCollisionEnter(Collision2D& c) override {
    note("CollisionEnter", *c.collider);
    lastEnter = c;
  }
  void onCollisionStay(Collision2D& c) override { note("CollisionStay", *c.collider); }
  void onCollisionExit(Collision2D& c) override { note("CollisionExit", *c.collider); }
};

// Moves its object by code every frame, the way a tween does.
struct Mover : Behaviour {
  // Distance per frame, not per second: update() adds it without any delta time.
  glm::vec2 step{0.0f};
  void update() override { transform().setPosition(transform().position() + glm::vec3(step, 0)); }
};

// Runs an action the first time its object enters a trigger.
struct OnFirstTrigger : Behaviour {
  std::function<void()> action;
  void onTriggerEnter(Collider2D&) override {
    // The action is taken out before it is called, so a second Enter finds it empty, even one
    // raised while the action is still running.
    if (action) std::exchange(action, nullptr)();
  }
};

// Moves its object far away when it lands.
struct Teleporter : Behaviour {
  void onCollisionEnter(Collision2D&) override { transform().setPosition({5, 10, 0}); }
};

// Every (self, other, kind) goes Enter, Stay..., Exit, Enter... and nothing else.
void expectMatched() {
  std::map<std::string, bool> inside;
  for (const auto& l : journal) {
    const size_t a = l.find(' '), b = l.rfind(' ');
    const std::string ev = l.substr(a + 1, b - a - 1);
    const bool trigger = ev.rfind("Trigger", 0) == 0;
    const std::string key = l.substr(0, a) + (trigger ? " T " : " C ") + l.substr(b + 1);
    const std::string phase = ev.substr(trigger ? 7 : 9);
    if (phase == "Enter")
      EXPECT_FALSE(inside[key]) << l;
    else
      EXPECT_TRUE(inside[key]) << l;
    inside[key] = phase != "Exit";
  }
}

int count(const std::string& line) { return int(std::count(journal.begin(), journal.end(), line)); }

// The journal lines about `self`, with Stay lines folded away.
std::vector<std::string> changes(const std::string& self) {
  std::vector<std::string> out;
  for (const auto& l : journal) {
    // The space after the name keeps "b" from matching "ball". "Stay" is searched for in the whole
    // line, so object names must not contain it.
    if (l.rfind(self + " ", 0) == 0 && l.find("Stay") == std::string::npos) out.push_back(l);
  }
  return out;
}

using Build = std::function<void(GameObject&)>;

class PhysicsContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    Log::setEcho(false);
  }
  // Steps only the fixture's engine; tests that build their own Engine per case call frame()
  // themselves.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(kFrame);
  }
  GameObject& spawn(const std::string& name, glm::vec2 at, const Build& build) {
    // The Listener is added after build has run, so every object spawned here writes to the
    // journal without its builder asking for it.
    return engine_.spawn(
        name,
        [&](GameObject& o) {
          build(o);
          o.addComponent<Listener>();
        },
        glm::vec3(at, 0));
  }
  // A body that hangs in the air (no gravity) unless told otherwise.
  GameObject& floater(const std::string& name, glm::vec2 at, BodyType2D type = BodyType2D::Dynamic,
                      bool trigger = false) {
    return spawn(name, at, [=](GameObject& o) {
      auto& rb = o.addComponent<Rigidbody2D>();
      rb.setBodyType(type);
      rb.setGravityScale(0);
      o.addComponent<CircleCollider2D>().setRadius(0.25f);
      o.getComponent<Collider2D>()->setTrigger(trigger);
    });
  }
  // No Rigidbody2D is added, and that is what makes the collider static.
  GameObject& staticBox(const std::string& name, glm::vec2 at, glm::vec2 size, bool trigger) {
    return spawn(name, at, [=](GameObject& o) {
      auto& b = o.addComponent<BoxCollider2D>();
      b.setSize(size);
      b.setTrigger(trigger);
    });
  }
  Engine engine_{1};
};

}  // namespace

TEST_F(PhysicsContactTest, BodyLandsOnEachFloorShapeThenLeavesWhenPushed) {
  const std::vector<std::pair<std::string, Build>> floors{
      {"box",
       [](GameObject& o) {
         o.addComponent<BoxCollider2D>().setSize({4, 1});
       }},
      {"edge",
       [](GameObject& o) {
         o.addComponent<EdgeCollider2D>().setPoints({{-2, 0.5f}, {2, 0.5f}});
       }},
      // A concave U: the box lands in its dip, on the bottom bar.
      {"polygon", [](GameObject& o) {
         o.addComponent<PolygonCollider2D>().setPoints(
             {{-2, -0.5f}, {2, -0.5f}, {2, 2}, {1.5f, 2}, {1.5f, 0.5f}, {-1.5f, 0.5f}, {-1.5f, 2}, {-2, 2}});
       }}};
  for (const auto& [kind, build] : floors) {
    SCOPED_TRACE(kind);
    journal.clear();
    Engine e(1);
    auto spawnWith = [&](const std::string& name, glm::vec2 at, const Build& b) -> GameObject& {
      return e.spawn(
          name,
          [&](GameObject& o) {
            b(o);
            o.addComponent<Listener>();
          },
          glm::vec3(at, 0));
    };
    spawnWith("floor", {0, 0}, build);
    GameObject& box = spawnWith("box", {0, 1.5f}, [](GameObject& o) {
      o.addComponent<Rigidbody2D>();
      o.addComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
    });
    for (int i = 0; i < 40; ++i) e.frame(kFrame);
    EXPECT_EQ(count("box CollisionEnter floor"), 1);
    EXPECT_EQ(count("floor CollisionEnter box"), 1);
    EXPECT_GT(count("box CollisionStay floor"), 10);
    EXPECT_NEAR(box.transform().position().y, 0.75f, 0.02f);  // resting on top of the surface
    const Collision2D& c = box.getComponent<Listener>()->lastEnter;
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);   // the floor pushes up
    EXPECT_GT(c.relativeVelocity.y, 1.0f);  // floor minus a falling box: upward
    EXPECT_FALSE(c.contacts.empty());
    EXPECT_EQ(c.rigidbody, nullptr);  // the floor has no body
    EXPECT_EQ(c.otherRigidbody, box.getComponent<Rigidbody2D>());
    box.getComponent<Rigidbody2D>()->setVelocity({0, 8});
    for (int i = 0; i < 10; ++i) e.frame(kFrame);
    const std::vector<std::string> want{"box CollisionEnter floor", "box CollisionExit floor"};
    EXPECT_EQ(changes("box"), want);
    EXPECT_EQ(count("floor CollisionExit box"), 1);
  }
}

TEST_F(PhysicsContactTest, DynamicBodyPassesThroughStaticTrigger) {
  staticBox("zone", {0, 0}, {1, 1}, true);
  GameObject& ball = floater("ball", {-3, 0});
  ball.getComponent<Rigidbody2D>()->setVelocity({5, 0});  // 0.1 m per step
  run(60);
  for (const std::string side : {"ball TriggerEnter zone", "zone TriggerEnter ball"})
    EXPECT_EQ(count(side), 1);
  for (const std::string side : {"ball TriggerExit zone", "zone TriggerExit ball"}) EXPECT_EQ(count(side), 1);
  // Overlapping while |x| < 0.75, i.e. about 15 steps; the first one is the Enter.
  EXPECT_NEAR(count("ball TriggerStay zone"), 14, 1);
  EXPECT_EQ(count("zone TriggerStay ball"), count("ball TriggerStay zone"));
  EXPECT_GT(ball.transform().position().x, 2.5f);  // a trigger never pushes
}

TEST_F(PhysicsContactTest, TriggerGapBetweenNonDynamicBodies) {
  struct Side {
    bool body;  // has a Rigidbody2D (kinematic)
    bool trigger;
  };
  struct Case {
    std::string what;
    Side mover, target;
    // Whether both sides should hear the trigger hooks. In the table this holds exactly when at
    // least one side has a body and at least one is a trigger.
    bool reported;
  };
  const std::vector<Case> cases{
      {"kinematic arrow meets static stage trigger", {true, false}, {false, true}, true},
      {"kinematic shot meets kinematic item trigger", {true, false}, {true, true}, true},
      {"kinematic trigger meets kinematic solid", {true, true}, {true, false}, true},
      {"body-less trigger meets body-less solid", {false, true}, {false, false}, false},
      {"two kinematic solids", {true, false}, {true, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal.clear();
    Engine e(1);
    auto make = [&](const std::string& name, glm::vec2 at, Side s) -> GameObject& {
      return e.spawn(
          name,
          [&](GameObject& o) {
            if (s.body) o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
            o.addComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
            o.getComponent<Collider2D>()->setTrigger(s.trigger);
            o.addComponent<Listener>();
          },
          glm::vec3(at, 0));
    };
    make("target", {0, 0}, c.target);
    // The mover goes from x = -2 to about 3. The two 0.5 boxes overlap while |x| < 0.5, roughly
    // ten frames, so 50 frames cover the Enter, several Stays and the Exit.
    make("mover", {-2, 0}, c.mover).addComponent<Mover>().step = {0.1f, 0};
    for (int i = 0; i < 50; ++i) e.frame(kFrame);
    const int n = c.reported ? 1 : 0;
    EXPECT_EQ(count("mover TriggerEnter target"), n);
    EXPECT_EQ(count("target TriggerEnter mover"), n);
    EXPECT_EQ(count("mover TriggerExit target"), n);
    EXPECT_EQ(count("target TriggerExit mover"), n);
    if (c.reported) {
      EXPECT_GT(count("mover TriggerStay target"), 3);
    }
  }
}

// A trigger on a child body of its own, carried by a kinematic parent that the
// step moves (an arrow's near-miss sensor): the child is set to its new place
// every step and must meet a dynamic body (Box2D's pairs) and a kinematic one
// (the trigger gap) wherever it passes, slow or fast, whichever way it goes.
TEST_F(PhysicsContactTest, ACarriedChildTriggerMeetsWhatItPassesAtEverySpeed) {
  struct Case {
    glm::vec2 velocity;  // m/s; a step is 0.02 s
  };
  const Case cases[] = {{{2, 0}}, {{0, -6}}, {{-6, 0}}, {{15, 15}}, {{0, 30}}, {{-45, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.velocity.x) + "," + std::to_string(c.velocity.y));
    journal.clear();
    Engine e(1);
    const glm::vec2 dir = glm::normalize(c.velocity);
    auto target = [&](const std::string& name, glm::vec2 at, BodyType2D type) {
      e.spawn(
          name,
          [&](GameObject& o) {
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setBodyType(type);
            rb.setGravityScale(0);
            o.addComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
            o.addComponent<Listener>();
          },
          glm::vec3(at, 0));
    };
    target("ball", dir * 4.0f, BodyType2D::Dynamic);
    target("block", dir * 8.0f, BodyType2D::Kinematic);
    GameObject& carrier = e.spawn("carrier", [](GameObject& o) {
      o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
      GameObject& sensor = o.createChild("sensor");
      sensor.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
      auto& box = sensor.addComponent<BoxCollider2D>();
      box.setSize({0.5f, 0.5f});
      box.setTrigger(true);
      sensor.addComponent<Listener>();
    });
    carrier.getComponent<Rigidbody2D>()->setVelocity(c.velocity);
    const float speed = glm::length(c.velocity);
    const int frames = static_cast<int>(10.0f / (speed * kFrame)) + 2;
    for (int i = 0; i < frames; ++i) e.frame(kFrame);
    ASSERT_GT(glm::dot(glm::vec2(carrier.transform().position()), dir), 9.0f);
    for (const std::string other : {"ball", "block"}) {
      EXPECT_EQ(count("sensor TriggerEnter " + other), 1) << other;
      EXPECT_EQ(count("sensor TriggerExit " + other), 1) << other;
      // Boxes 0.5 m wide overlap over 1 m of the way straight on: one report a step.
      if (c.velocity.x == 0 || c.velocity.y == 0)
        EXPECT_NEAR(count("sensor TriggerStay " + other) + 1, 1.0f / (speed * kFrame), 1.01f) << other;
    }
    expectMatched();
  }
}

// The overlap pass rules candidates out by their boxes before the exact test;
// near touching, from every side and turned, what it reports must still be
// exactly what b2TestOverlap says of the two shapes where they stand.
TEST_F(PhysicsContactTest, TriggerGapAgreesWithTheExactTestAtTheTouchingDistance) {
  Engine e(1);
  auto kinematicBox = [&](const std::string& name, glm::vec2 size, bool trigger) -> GameObject& {
    return e.spawn(name, [&](GameObject& o) {
      o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
      o.addComponent<BoxCollider2D>().setSize(size);
      o.getComponent<Collider2D>()->setTrigger(trigger);
      o.addComponent<Listener>();
    });
  };
  GameObject& target = kinematicBox("target", {1, 1}, true);
  GameObject& mover = kinematicBox("mover", {0.5f, 0.5f}, false);
  mover.transform().setPosition({5, 5, 0});
  e.frame(kFrame);
  const b2Body* tb = target.getComponent<Rigidbody2D>()->body();
  const b2Body* mb = mover.getComponent<Rigidbody2D>()->body();
  bool inside = false;
  int touching = 0, apart = 0;
  for (const float turn : {0.0f, 30.0f}) {
    for (const glm::vec2 side : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
      // The mover's reach along the side: half its box, or half its turned box's extent.
      const float c = std::cos(glm::radians(turn)), s = std::sin(glm::radians(turn));
      const float reach = 0.25f * (c + s);
      for (float gap = -0.03f; gap <= 0.03f; gap += 0.0025f) {
        SCOPED_TRACE("turn " + std::to_string(turn) + " side " + std::to_string(side.x) + "," +
                     std::to_string(side.y) + " gap " + std::to_string(gap));
        mover.transform().setPosition(glm::vec3(side * (0.5f + reach + gap), 0));
        mover.transform().setRotation(turn);
        journal.clear();
        e.frame(kFrame);
        for (const auto& l : journal) {
          if (l == "mover TriggerEnter target") inside = true;
          if (l == "mover TriggerExit target") inside = false;
        }
        const bool exact =
            b2TestOverlap(mb->GetFixtureList()->GetShape(), 0, tb->GetFixtureList()->GetShape(), 0,
                          mb->GetTransform(), tb->GetTransform());
        EXPECT_EQ(inside, exact);
        (exact ? touching : apart)++;
      }
      mover.transform().setPosition({5, 5, 0});  // well away before the next side
      e.frame(kFrame);
      inside = false;
    }
  }
  // The sweep crossed the touching distance on every side.
  EXPECT_GT(touching, 16);
  EXPECT_GT(apart, 16);
}

TEST_F(PhysicsContactTest, ColliderLeavingMidContactEndsThePairForTheSurvivor) {
  enum class Leave { DestroyZone, DestroyBall, DisableZoneCollider, DeactivateZone };
  struct Case {
    Leave how;
    bool leaverHearsExit;  // the leaving side is told only while it is still alive
  };
  const std::vector<Case> cases{{Leave::DestroyZone, false},
                                {Leave::DestroyBall, false},
                                {Leave::DisableZoneCollider, true},
                                {Leave::DeactivateZone, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.how));
    journal.clear();
    Engine e(1);
    auto make = [&](const std::string& name, const Build& b) -> GameObject& {
      return e.spawn(name, [&](GameObject& o) {
        b(o);
        o.addComponent<Listener>();
      });
    };
    GameObject& zone = make("zone", [](GameObject& o) { o.addComponent<BoxCollider2D>().setTrigger(true); });
    GameObject& ball = make("ball", [](GameObject& o) {
      o.addComponent<Rigidbody2D>().setGravityScale(0);
      o.addComponent<CircleCollider2D>();
    });
    for (int i = 0; i < 5; ++i) e.frame(kFrame);
    ASSERT_EQ(count("ball TriggerEnter zone"), 1);
    const std::string survivor = c.how == Leave::DestroyBall ? "zone" : "ball";
    const std::string leaver = c.how == Leave::DestroyBall ? "ball" : "zone";
    switch (c.how) {
      case Leave::DestroyZone:
        e.destroy(&zone);
        break;
      case Leave::DestroyBall:
        e.destroy(&ball);
        break;
      case Leave::DisableZoneCollider:
        zone.getComponent<Collider2D>()->setEnabled(false);
        break;
      case Leave::DeactivateZone:
        zone.setActive(false);
        break;
    }
    for (int i = 0; i < 5; ++i) e.frame(kFrame);
    EXPECT_EQ(count(survivor + " TriggerExit " + leaver), 1);
    EXPECT_EQ(count(leaver + " TriggerExit " + survivor), c.leaverHearsExit ? 1 : 0);
    EXPECT_EQ(count(survivor + " TriggerEnter " + leaver), 1);
    if (c.how == Leave::DestroyZone || c.how == Leave::DestroyBall) continue;
    // Coming back starts a fresh pair.
    if (c.how == Leave::DisableZoneCollider)
      zone.getComponent<Collider2D>()->setEnabled(true);
    else
      zone.setActive(true);
    for (int i = 0; i < 3; ++i) e.frame(kFrame);
    const std::vector<std::string> want{"ball TriggerEnter zone", "ball TriggerExit zone",
                                        "ball TriggerEnter zone"};
    EXPECT_EQ(changes("ball"), want);
  }
}

TEST_F(PhysicsContactTest, SwitchingTriggerToSolidEndsOneKindAndStartsTheOther) {
  GameObject& block = staticBox("block", {0, 0}, {1, 1}, true);
  // The ball's lowest point is 0.6 - 0.25 = 0.35, which is 0.15 below the block's top at 0.5.
  floater("ball", {0, 0.6f});  // overlaps the block's top
  run(3);
  block.getComponent<Collider2D>()->setTrigger(false);
  run(3);
  const std::vector<std::string> want{"ball TriggerEnter block", "ball TriggerExit block",
                                      "ball CollisionEnter block"};
  // The order matters: the trigger pair must close before the solid one opens.
  EXPECT_EQ(changes("ball"), want);
}

TEST_F(PhysicsContactTest, FilteredLayersNeverMeet) {
  const int ghost = layerNamed("Ghost");
  const int wall = layerNamed("Wall");
  staticBox("floor", {0, 0}, {10, 1}, false).setLayer(wall);
  staticBox("zone", {4, 3}, {1, 1}, true).setLayer(wall);
  // This box gets its layer before its body and collider exist, while the arrow below gets it
  // afterwards, so both orders are covered.
  GameObject& ghostBox = spawn("ghost", {0, 2}, [ghost](GameObject& o) {
    o.setLayer(ghost);
    o.addComponent<Rigidbody2D>();
    o.addComponent<BoxCollider2D>();
  });
  GameObject& arrow = floater("arrow", {2, 3}, BodyType2D::Kinematic);
  arrow.setLayer(ghost);
  // The path from x = 2 to about 7 crosses the zone at 3.5 to 4.5, so a missing Enter can only
  // come from the layer filter.
  arrow.addComponent<Mover>().step = {0.1f, 0};
  // The control: the same build and starting height as the ghost but on the default layer, so it
  // must land.
  GameObject& plain = spawn("plain", {-3, 2}, [](GameObject& o) {
    o.addComponent<Rigidbody2D>();
    o.addComponent<BoxCollider2D>();
  });
  // Set after the fixtures exist: they are refiltered.
  PhysicsWorld& world = engine_.system<PhysicsWorld>();
  world.setLayerCollision(ghost, wall, false);
  // Asked with the layers swapped, because the setting has to hold in both directions.
  EXPECT_FALSE(world.layersCollide(wall, ghost));
  EXPECT_TRUE(world.layersCollide(ghost, ghost));
  run(50);
  EXPECT_EQ(count("ghost CollisionEnter floor"), 0);
  EXPECT_EQ(count("arrow TriggerEnter zone"), 0);
  EXPECT_LT(ghostBox.transform().position().y, -1.0f);  // fell through
  EXPECT_EQ(count("plain CollisionEnter floor"), 1);
  EXPECT_GT(plain.transform().position().y, 0.9f);
}

TEST_F(PhysicsContactTest, StaticColliderFollowsItsObjectAndItsScale) {
  GameObject& zone = staticBox("zone", {0, 0}, {1, 1}, true);
  floater("ball", {6, 0});
  run(3);
  EXPECT_TRUE(journal.empty());
  zone.transform().setPosition({6, 0, 0});  // moved by code: the fixture goes with it
  run(2);
  EXPECT_EQ(count("ball TriggerEnter zone"), 1);
  zone.transform().setPosition({0, 0, 0});
  run(2);
  EXPECT_EQ(count("ball TriggerExit zone"), 1);

  // Width 1 -> 12 (also flipped) reaches the ball at x = 6 from x = 0.
  for (float sx : {12.0f, -12.0f}) {
    SCOPED_TRACE(sx);
    journal.clear();
    zone.transform().setLocalScale({sx, 1, 1});
    run(2);
    EXPECT_EQ(count("ball TriggerEnter zone"), 1);
    // Shrinking back takes the edge from 6 to 0.5 and ends the pair, so the next sign starts from
    // outside again.
    zone.transform().setLocalScale({1, 1, 1});
    run(2);
    EXPECT_EQ(count("ball TriggerExit zone"), 1);
  }
}

TEST_F(PhysicsContactTest, CompoundChildReportsToItsObjectAndTheBodyObject) {
  staticBox("floor", {0, 0}, {10, 1}, false);
  GameObject& parent = spawn("parent", {0, 3}, [](GameObject& o) {
    o.addComponent<Rigidbody2D>();
    GameObject& foot = o.createChild("foot");
    // The foot is 1 m to the side as well as below, so a tilt would change the parent's height by
    // about 1 m times the angle. The height check at the end therefore also needs the body to stay
    // upright.
    foot.transform().setLocalPosition({1, -1, 0});
    foot.addComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
    // The parent gets its own Listener from spawn(), so one contact of the foot is written once
    // for each of the two objects.
    foot.addComponent<Listener>();
  });
  GameObject& foot = parent.transform().find("foot")->gameObject();
  EXPECT_EQ(foot.getComponent<Collider2D>()->attachedRigidbody(), parent.getComponent<Rigidbody2D>());
  run(60);
  EXPECT_EQ(count("foot CollisionEnter floor"), 1);
  EXPECT_EQ(count("parent CollisionEnter floor"), 1);
  EXPECT_EQ(count("floor CollisionEnter foot"), 1);  // the other side names the collider's object
  // The foot (offset 1 m below the body) rests on the floor's top at y = 0.5.
  EXPECT_NEAR(parent.transform().position().y, 0.5f + 0.25f + 1.0f, 0.03f);
}

TEST_F(PhysicsContactTest, HooksThatSwitchCollidersOffKeepEveryPairMatched) {
  GameObject& zone = staticBox("zone", {0, 0}, {2, 2}, true);
  // All three balls lie inside the zone, which reaches from -1 to 1. Neighbours are 0.3 apart with
  // radii of 0.25, so a-b and b-c also touch as solids, and expectMatched() checks those pairs as
  // well.
  GameObject& a = floater("a", {-0.3f, 0});
  GameObject& b = floater("b", {0, 0});
  floater("c", {0.3f, 0});
  // All three pairs begin in one step. The zone's first Enter deactivates b
  // before b heard anything; a's Enter then switches the zone's collider off.
  zone.addComponent<OnFirstTrigger>().action = [&b] { b.setActive(false); };
  a.addComponent<OnFirstTrigger>().action = [&zone] { zone.getComponent<Collider2D>()->setEnabled(false); };
  run(3);
  // The pair with a was announced, so both sides must hear it end. The pairs with b and c were cut
  // off before the zone heard of them, so they must leave neither an Enter nor an Exit.
  EXPECT_EQ(count("zone TriggerEnter a"), 1);
  EXPECT_EQ(count("a TriggerExit zone"), 1);
  EXPECT_EQ(count("zone TriggerExit a"), 1);
  for (const std::string other : {"b", "c"}) {
    EXPECT_EQ(count("zone TriggerEnter " + other), 0);
    EXPECT_EQ(count(other + " TriggerExit zone"), 0);
  }
  expectMatched();

  // Both one-shot actions are used up by now, so this time the three pairs are left alone.
  zone.getComponent<Collider2D>()->setEnabled(true);
  b.setActive(true);
  run(3);
  // Of the three frames the first gives the Enter and the other two a Stay each. The count covers
  // the whole journal, so it also shows that no Stay slipped in during the first run.
  for (const std::string other : {"a", "b", "c"}) EXPECT_EQ(count(other + " TriggerStay zone"), 2);
  expectMatched();
}

TEST_F(PhysicsContactTest, AnObjectMovedByAHookKeepsThePlaceTheCodeGaveIt) {
  staticBox("floor", {0, 0}, {4, 1}, false);
  GameObject& box = spawn("box", {0, 1.5f}, [](GameObject& o) {
    o.addComponent<Rigidbody2D>();
    o.addComponent<BoxCollider2D>().setSize({0.5f, 0.5f});
    o.addComponent<Teleporter>();
  });
  // Goes one frame at a time and stops on the landing frame, so the position is read before
  // another step can move the box.
  for (int i = 0; i < 60 && count("box CollisionEnter floor") == 0; ++i) run(1);
  ASSERT_EQ(count("box CollisionEnter floor"), 1);
  // An exact match: writing the step's result back to the transform after the hook would replace
  // this with the place on the floor.
  EXPECT_EQ(box.transform().position(), glm::vec3(5, 10, 0));
  run(1);
  // A body left behind on the floor would pull x back to 0 here. The lower y in the next check
  // shows that it is simulated again from the new place.
  EXPECT_EQ(box.transform().position().x, 5.0f);  // the body went there too
  EXPECT_LT(box.transform().position().y, 10.0f);
  EXPECT_EQ(count("box CollisionExit floor"), 1);
}

// A crowd makes thousands of pairs at once; once it thins out the pair table
// shrinks (and, far past its use, gives its room back), and the pairs that stay
// keep going as if nothing moved: stays, then one exit each, whether the pair
// ends by moving apart or by a side going.
TEST_F(PhysicsContactTest, AThinnedCrowdShrinksThePairTableAndKeepsItsPairs) {
  constexpr int kKept = 6;
  for (const int crowdSize : {100, 260}) {
    SCOPED_TRACE(crowdSize);
    journal.clear();
    Engine e(1);
    std::vector<GameObject*> crowd;
    for (int i = 0; i < crowdSize; ++i) {
      // Only the ones that stay listen, so the crowd's own stays cost nothing.
      const bool kept = i >= crowdSize - kKept;
      crowd.push_back(&e.spawn(
          "c" + std::to_string(i),
          [kept](GameObject& o) {
            o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
            o.addComponent<BoxCollider2D>().setTrigger(true);
            if (kept) o.addComponent<Listener>();
          },
          glm::vec3(0.001f * float(i), 0, 0)));
    }
    auto run = [&e](int frames) {
      for (int i = 0; i < frames; ++i) e.frame(kFrame);
    };
    run(2);
    PhysicsWorld& world = e.system<PhysicsWorld>();
    ASSERT_GE(world.pairTableSize(), size_t(crowdSize * (crowdSize - 1) / 2));
    // The last ones made stay: their pairs were the last to take a slot.
    for (int i = 0; i < crowdSize - kKept; ++i) e.destroy(crowd[size_t(i)]);
    run(2);
    EXPECT_LE(world.pairTableSize(), size_t(kKept * (kKept - 1) / 2));
    const std::vector<GameObject*> kept(crowd.end() - kKept, crowd.end());
    std::vector<std::string> name;  // read after some of them are gone
    for (GameObject* k : kept) name.push_back(k->name());
    auto staysInOneStep = [&] {
      const size_t before = journal.size();
      run(1);
      for (size_t i = before; i < journal.size(); ++i)
        EXPECT_NE(journal[i].find("TriggerStay"), std::string::npos);
      return journal.size() - before;
    };
    EXPECT_EQ(staysInOneStep(), size_t(kKept * (kKept - 1)));  // every kept pair, both sides
    kept[0]->transform().setPosition({10, 0, 0});
    run(2);
    // The lowest and the highest serial left: one side of their pairs each.
    e.destroy(kept[1]);
    e.destroy(kept.back());
    run(2);
    for (size_t i = 2; i + 1 < kept.size(); ++i) {
      const std::string& self = name[i];
      EXPECT_EQ(count(self + " TriggerExit " + name[0]), 1) << self;
      EXPECT_EQ(count(name[0] + " TriggerExit " + self), 1) << self;
      for (const std::string& gone : {name[1], name.back()})
        EXPECT_EQ(count(self + " TriggerExit " + gone), 1) << self;
    }
    EXPECT_EQ(staysInOneStep(), size_t((kKept - 3) * (kKept - 4)));
    expectMatched();
  }
}

// A search whose layers hold a few fixtures looks at those alone; one that
// meets a crowd walks the tree. Side by side in one world, each must report
// every pair it crosses once and nothing on a layer it never meets.
TEST_F(PhysicsContactTest, CrowdedAndSparseLayersReportTheSamePairs) {
  PhysicsWorld& world = engine_.system<PhysicsWorld>();
  const int crowd = layerNamed("Crowd"), zone = layerNamed("Zone"), seeker = layerNamed("Seeker");
  world.setLayerCollision(crowd, crowd, false);
  for (int other = 0; other < PhysicsWorld::kMaxLayers; ++other) {
    if (other != zone) world.setLayerCollision(seeker, other, false);
  }
  // The movers come first: a pair of two searching sides is tested from the older one.
  auto mover = [&](const std::string& name, int layer) {
    GameObject& m = floater(name, {-1, 0}, BodyType2D::Kinematic);
    m.setLayer(layer);
    m.addComponent<Mover>().step = {0.1f, 0};
  };
  mover("walker", 0);  // the Default layer meets every layer
  mover("seeker", seeker);
  constexpr int kCrowd = 120;  // past what a look at a layer's own list is for
  for (int i = 0; i < kCrowd; ++i) {
    floater("c" + std::to_string(i), {0.5f * static_cast<float>(i), 0}, BodyType2D::Kinematic, true)
        .setLayer(crowd);
  }
  for (const float x : {10.25f, 20.25f, 30.25f}) {
    staticBox("z" + std::to_string(static_cast<int>(x)), {x, 0}, {0.2f, 0.2f}, true).setLayer(zone);
  }
  run(630);
  for (int i = 0; i < kCrowd; ++i) {
    const std::string c = "c" + std::to_string(i);
    EXPECT_EQ(count("walker TriggerEnter " + c), 1) << c;
    EXPECT_EQ(count("walker TriggerExit " + c), 1) << c;
    EXPECT_EQ(count("seeker TriggerEnter " + c), 0) << c;
  }
  for (const char* z : {"z10", "z20", "z30"}) {
    EXPECT_EQ(count(std::string("walker TriggerEnter ") + z), 1) << z;
    EXPECT_EQ(count(std::string("seeker TriggerEnter ") + z), 1) << z;
    EXPECT_EQ(count(std::string("seeker TriggerExit ") + z), 1) << z;
  }
  expectMatched();
}
