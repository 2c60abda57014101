// Flight rules of the arrow kinds in the real run scene, with the launchers quiet.
#include <cmath>

#include "arrow_fixture.h"
#include "game/arrows/arrow_effects.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/blue_arrow.h"
#include "game/arrows/fire_arrow.h"
#include "game/arrows/green_arrow.h"
#include "game/arrows/red_arrow.h"
#include "game/arrows/yellow_arrows.h"
#include "game/skills/skill_names.h"

using scenes::arrows::Edge;

// Spawns arrows into the run scene one at a time and checks how each flies, turns, marks the stage
// and ends. A test overrides an arrow's aim, homing or the shared flags right after spawn, because
// the arrow starts only on the next frame and reads them from then on. It then steps time and
// inspects the arrow, holding a Ref wherever the arrow may vanish on the way. Event::ArrowSD and
// the WorldManager flags are process-wide, so they outlast the arrow that read them.
class ArrowKindTest : public ArrowSceneTest {
 protected:
  void SetUp() override {
    ArrowSceneTest::SetUp();
    quiet();
  }
  // Objects already marked for destruction still turn up in the walk, so they are skipped. With
  // several matches rotation holds the last one's; with none it is left untouched.
  int countNamed(const std::string& name, float* rotation = nullptr) {
    int n = 0;
    engine.forEachObject([&](qv::GameObject& o) {
      if (o.name() == name && !o.isDestroying()) {
        ++n;
        if (rotation) *rotation = o.transform().rotation();
      }
    });
    return n;
  }
};

TEST_F(ArrowKindTest, SensorClosedOnlyWhereTheArrowSaysSo) {
  struct Case {
    const char* what;
    qv::Template t;
    glm::vec3 at;
    bool hitsCharacter;
    // Value expected from the witness: 1 if the sensor's isDestroy was set when it went, 0 if not.
    int closed;
  };
  const Case cases[] = {
      {"blue out of bounds", scenes::arrows::blueArrow(Edge::Top), {-6, 5, 0}, false, 1},
      {"blue on the character", scenes::arrows::blueArrow(Edge::Top), {0, 5, 0}, true, 1},
      {"red out of bounds", scenes::arrows::redArrow(Edge::Top), {-6, 5, 0}, false, 0},
      {"green out of bounds", scenes::arrows::greenArrow(Edge::Top), {-6, 5, 0}, false, 0},
  };
  for (const Case& c : cases) {
    setTouchable(c.hitsCharacter);
    qv::GameObject& a = spawn(c.t, c.at);
    if (auto* b = a.getComponent<BlueArrow>()) {  // straight down onto (x, -3)
      // A range one wide leaves the draw a single result: x -6 gives -6 to -5, so the arrow aims
      // at -6, right below its start.
      b->RandomMin = static_cast<int>(std::floor(c.at.x));
      b->RandomMax = b->RandomMin + 1;
    }
    if (auto* r = a.getComponent<RedArrow>()) r->homingLimit = 0;
    // The shared count outlives the arrow, so it can still be read once the arrow is gone.
    auto closed = witness(a);
    ASSERT_TRUE(runUntilGone(a, 12)) << c.what;
    EXPECT_EQ(*closed, c.closed) << c.what;
  }
}

TEST_F(ArrowKindTest, YellowBouncesTwiceThenPassesThroughBlack) {
  untouchable();
  for (Edge e : {Edge::Top, Edge::Right, Edge::Left}) {
    qv::GameObject& a = spawn(scenes::arrows::yellowArrow(e), {0, 0, 0});
    qv::Ref<YellowArrows> y(a.getComponent<YellowArrows>());
    int maxBounces = 0;
    bool wasOutbound = false;
    glm::vec3 last{0};
    glm::vec4 colour{1};
    for (int i = 0; i < 900 && y; ++i) {
      // Sampled before each frame, since the frame may destroy the arrow; the values left after
      // the loop are the last ones seen alive.
      maxBounces = std::max(maxBounces, y->reflectCount);
      wasOutbound = wasOutbound || y->outbound();
      last = a.transform().position();
      colour = y->spriteRenderer->color;
      engine.frame(kDt);
    }
    EXPECT_FALSE(y) << static_cast<int>(e);
    EXPECT_EQ(maxBounces, 2) << static_cast<int>(e);
    EXPECT_TRUE(wasOutbound);
    EXPECT_EQ(colour, glm::vec4(0, 0, 0, 1));
    EXPECT_TRUE(std::abs(last.x) > 8.8f || last.y > 6.8f) << last.x << "," << last.y;
  }
}

TEST_F(ArrowKindTest, RedWithNoHomingFliesStraight) {
  untouchable();
  struct Case {
    int limit;
    int homing;
  };
  for (Case c : {Case{0, 0}, Case{2, 2}}) {
    qv::GameObject& a = spawn(scenes::arrows::redArrow(Edge::Right), {8, 3, 0});
    qv::Ref<RedArrow> r(a.getComponent<RedArrow>());
    r->homingLimit = c.limit;
    r->homingtime = 0.3f;
    step(1.1f);
    // Baseline taken in flight, before the target moves.
    const glm::vec2 first = r->rg2d->velocity();
    teleport({-5, scenes::stage::kFloorTop, 0});  // the target moves away: a re-aim would follow
    step(1.5f);
    ASSERT_TRUE(r) << "still in flight";
    // The 1.5 s after the move hold five spans of 0.3 s, so a count of 2 comes from the limit and
    // not from lack of time.
    EXPECT_EQ(r->homing, c.homing);
    if (c.limit == 0) {
      EXPECT_EQ(r->rg2d->velocity(), first);
    } else {
      // Only the length is compared, as the direction depends on where the re-aim pointed.
      EXPECT_NEAR(glm::length(r->rg2d->velocity()), 3 * r->speed, 1e-3);
    }
    engine.destroy(&a);
    // Undoes the move to x -5, so the next case does not begin with the target already there.
    teleport({0.3f, scenes::stage::kFloorTop, 0});
  }
}

TEST_F(ArrowKindTest, FireLeavesFireOnlyOnItsOwnSurface) {
  untouchable();
  struct Case {
    const char* what;
    Edge e;
    glm::vec3 at;
    int aimX, aimMin;  // aim: fixed x (sides) or y (top), and the free coordinate
    int fires;
    float rotation;
  };
  // The last case aims from (-6, 0) at (3, -5), so a side arrow meets the ground before any wall
  // and must leave no fire.
  const Case cases[] = {
      {"top on the ground", Edge::Top, {3, 4, 0}, -3, 3, 1, 0},
      {"left at the right wall", Edge::Left, {-6, 0, 0}, 9, 0, 1, 90},
      {"right at the left wall", Edge::Right, {6, 0, 0}, -9, 0, 1, -90},
      {"left through the ground", Edge::Left, {-6, 0, 0}, 3, -5, 0, 0},
  };
  for (const Case& c : cases) {
    qv::GameObject& a = spawn(scenes::arrows::fireArrow(c.e), c.at);
    auto* f = a.getComponent<FireArrow>();
    // Pins the free coordinate: aimMin 3 gives the range 3 to 4, so the top arrow falls from (3,
    // 4) to (3, -3).
    f->RandomMin = c.aimMin;
    f->RandomMax = c.aimMin + 1;
    if (c.e == Edge::Top)
      f->y = c.aimX;
    else
      f->x = c.aimX;
    ASSERT_TRUE(runUntilGone(a, 3)) << c.what;
    // An impossible angle, so a rotation that was never written cannot pass for 0.
    float rot = 12345;
    EXPECT_EQ(countNamed("FireManager", &rot), c.fires) << c.what;
    if (c.fires) {
      EXPECT_NEAR(rot, c.rotation, 1e-3) << c.what;
    }
    // Also clears the stage, so the next case counts only its own fire.
    step(5.5f);  // the fire burns out (5 s)
    EXPECT_EQ(countNamed("FireManager"), 0) << c.what;
  }
}

TEST_F(ArrowKindTest, SlowedArrowsKeepTheirSlowValue) {
  untouchable();
  struct Case {
    bool slowAtStart;
    bool slowed;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    Event::ArrowSD = c.slowAtStart;
    qv::GameObject& a = spawn(scenes::arrows::blueArrow(Edge::Top), {-3, 5, 0});
    auto* b = a.getComponent<BlueArrow>();
    // Both are read before the first frame, because a slowed start overwrites speed with SD.
    const float full = b->speed, slow = b->SD;
    frames(1);                        // the arrow starts
    Event::ArrowSD = !c.slowAtStart;  // the flag flips right after: the arrow keeps what it read
    step(1.1f);
    EXPECT_NEAR(glm::length(b->rg2d->velocity()), c.slowed ? slow : full, 1e-3);
    engine.destroy(&a);
    frames(1);
  }
}

TEST_F(ArrowKindTest, AllBlackStormTintsOnceAndRestores) {
  untouchable();
  qv::GameObject& a = spawn(scenes::arrows::greenArrow(Edge::Top), {-3, 5, 0});
  auto* g = a.getComponent<GreenArrow>();
  WorldManager::isAllBlack = true;
  frames(2);
  EXPECT_EQ(g->spriteRenderer->color, glm::vec4(0, 0, 0, 1));
  WorldManager::isAllBlack = false;
  WorldManager::isEnd = true;
  frames(1);
  EXPECT_EQ(g->spriteRenderer->color, glm::vec4(1, 1, 1, 1));
  WorldManager::isEnd = false;
}

TEST_F(ArrowKindTest, BallBurstsAnArrowThenTheBurstRemovesIt) {
  untouchable();
  qv::GameObject& a = spawn(scenes::arrows::blueArrow(Edge::Top), {-4, 0, 0});
  auto* fx = a.getComponent<ArrowEffects>();
  step(1.2f);  // flying
  // Placed on the arrow with a radius of 1.5, the trigger overlaps it whichever way it flies; a
  // kinematic body keeps gravity from pulling the ball away.
  engine.spawn(
      "Ball",
      [](qv::GameObject& o) {
        o.setTag(tag::Ball);
        o.addComponent<qv::Rigidbody2D>().setBodyType(qv::BodyType2D::Kinematic);
        auto& c = o.addComponent<qv::CircleCollider2D>();
        c.setRadius(1.5f);
        c.setTrigger(true);
      },
      a.transform().position());
  frames(3);
  // The burst comes in two stages: the arrow is first hidden, stopped and made unable to hit,
  // while its object lives on, and is removed later. That is why fx can still be read here.
  EXPECT_FALSE(fx->sprite->enabled());
  EXPECT_FALSE(fx->collid->enabled());
  EXPECT_EQ(fx->rg2d->velocity(), glm::vec2(0, 0));
  EXPECT_TRUE(runUntilGone(a, 3));
  EXPECT_TRUE(qv::Log::contains("exposed"));
}
