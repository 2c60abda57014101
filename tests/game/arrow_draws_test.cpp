// What the arrows draw and read at their start, over many spawns, and the rare
// arrow's sticking, in the real run scene with the launchers quiet.
#include <cmath>
#include <functional>
#include <map>

#include "arrow_fixture.h"
#include "game/arrows/blue_arrow.h"
#include "game/arrows/brack_arrow.h"
#include "game/arrows/fire_arrow.h"
#include "game/arrows/green_arrow.h"
#include "game/arrows/rare_arrow.h"
#include "game/arrows/red_arrow.h"
#include "game/arrows/yellow_arrows.h"
#include "game/run/run_names.h"

using scenes::arrows::Edge;

class ArrowDrawTest : public ArrowSceneTest {
 protected:
  void SetUp() override {
    ArrowSceneTest::SetUp();
    quiet();
    untouchable();
  }
};

TEST_F(ArrowDrawTest, LaunchersDrawTheirKindsTwoNinthsEachAndGreenOneNinth) {
  auto* top = launcher("ArrowGenerator");
  top->setEnabled(true);
  top->spanMin = top->spanMax = 0;  // one arrow every frame
  std::map<std::string, int> kinds;
  constexpr int kSpawns = 1800;
  qv::GameObject* last = nullptr;
  for (int spawned = 0; spawned < kSpawns;) {
    engine.frame(kDt);
    qv::GameObject* g = top->go.get();
    if (!g || g == last) continue;
    ++kinds[g->name()];
    ++spawned;
    last = g;
    engine.destroy(g);  // keep the stage empty: only the draw matters here
  }
  const std::pair<const char*, double> expected[] = {
      {"BlackArrowTop", 2.0 / 9}, {"BlueArrowTop", 2.0 / 9},   {"GreenArrowTop", 1.0 / 9},
      {"RedArrowTop", 2.0 / 9},   {"YellowArrowTop", 2.0 / 9},
  };
  for (const auto& [name, share] : expected) {
    // About four standard deviations of a binomial share over this many draws.
    EXPECT_NEAR(kinds[name] / static_cast<double>(kSpawns), share, 0.035) << name << ": " << kinds[name];
  }
  EXPECT_EQ(kinds.size(), 5u);
}

TEST_F(ArrowDrawTest, YellowArrowsStartWhereTheirEdgeAndDirectionSay) {
  struct Seen {
    float minY = 1e9f, maxY = -1e9f;
    int count = 0;
  };
  for (Edge e : {Edge::Top, Edge::Right, Edge::Left}) {
    std::map<std::pair<int, int>, Seen> byDirection;
    for (int i = 0; i < 160; ++i) {
      qv::GameObject& a = spawn(scenes::arrows::yellowArrow(e), {0, 0, 0});
      const glm::vec3 p = a.transform().position();
      const glm::vec2 d = a.getComponent<YellowArrows>()->direction();
      EXPECT_EQ(p.z, 0.0f);  // every start lies in the view plane
      Seen& s = byDirection[{static_cast<int>(d.x), static_cast<int>(d.y)}];
      const float v = e == Edge::Top ? p.x : p.y;
      s.minY = std::min(s.minY, v);
      s.maxY = std::max(s.maxY, v);
      ++s.count;
      if (e == Edge::Top) {
        EXPECT_FLOAT_EQ(p.y, 5.4f);
        EXPECT_EQ(p.x, std::floor(p.x));  // whole-number columns
      } else {
        EXPECT_FLOAT_EQ(p.x, e == Edge::Right ? 8.3f : -7.85f);
      }
      engine.destroy(&a);
      if (i % 20 == 19) frames(1);  // let the destroyed ones go
    }
    const float side = e == Edge::Right ? -1.0f : 1.0f;
    struct Want {
      int dx, dy;
      float lo, hi;
    };
    const std::vector<Want> wants = e == Edge::Top ? std::vector<Want>{{1, -1, -5, 4}, {-1, -1, -4, 5}}
                                                   : std::vector<Want>{{static_cast<int>(side), 1, -0.5f, 3},
                                                                       {static_cast<int>(side), -1, 1, 6}};
    EXPECT_EQ(byDirection.size(), 2u) << static_cast<int>(e);
    for (const Want& w : wants) {
      const Seen& s = byDirection[{w.dx, w.dy}];
      EXPECT_GT(s.count, 50) << static_cast<int>(e) << " " << w.dx << "," << w.dy;
      EXPECT_GE(s.minY, w.lo);
      EXPECT_LE(s.maxY, w.hi);
      EXPECT_LT(s.minY, w.lo + 0.6f);  // the whole range is used
      EXPECT_GT(s.maxY, w.hi - 0.6f);
    }
  }
}

TEST_F(ArrowDrawTest, EveryKindReadsTheSlowDownOnceAtItsStart) {
  struct Case {
    const char* what;
    qv::Template t;
    float
        readAt;  // seconds after its spawn at which the arrow reads the flag (the yellow one: at its launch)
    std::function<std::pair<float*, float>(qv::GameObject&)> speedOf;  // the live value and the slowed one
  };
  auto of = [](auto* kind) { return std::pair<float*, float>(&kind->speed, kind->SD); };
  const Case cases[] = {
      {"black", scenes::arrows::blackArrow(Edge::Top), 0.0f,
       [&](qv::GameObject& o) { return of(o.getComponent<BrackArrow>()); }},
      {"blue", scenes::arrows::blueArrow(Edge::Right), 0.0f,
       [&](qv::GameObject& o) { return of(o.getComponent<BlueArrow>()); }},
      {"green", scenes::arrows::greenArrow(Edge::Left), 0.0f,
       [&](qv::GameObject& o) { return of(o.getComponent<GreenArrow>()); }},
      {"red", scenes::arrows::redArrow(Edge::Top), 0.0f,
       [&](qv::GameObject& o) { return of(o.getComponent<RedArrow>()); }},
      {"yellow", scenes::arrows::yellowArrow(Edge::Right), 1.05f,
       [&](qv::GameObject& o) { return of(o.getComponent<YellowArrows>()); }},
      {"fire", scenes::arrows::fireArrow(Edge::Top), 0.0f,
       [&](qv::GameObject& o) { return of(o.getComponent<FireArrow>()); }},
  };
  for (const Case& c : cases) {
    for (bool slowed : {true, false}) {
      Event::ArrowSD = slowed;
      qv::GameObject& a = spawn(c.t, {0, 4, 0});
      qv::Ref<qv::GameObject> alive(a);
      auto [speed, slow] = c.speedOf(a);
      const float full = *speed;
      ASSERT_NE(full, slow) << c.what;
      frames(1);  // the arrow starts
      step(c.readAt);
      Event::ArrowSD = !slowed;  // later changes are not read again
      step(0.5f);
      ASSERT_TRUE(alive) << c.what;
      EXPECT_FLOAT_EQ(*c.speedOf(a).first, slowed ? slow : full) << c.what << (slowed ? " slowed" : " full");
      engine.destroy(&a);
      frames(1);
    }
  }
  Event::ArrowSD = false;
}

TEST_F(ArrowDrawTest, ARareArrowSticksInTheStagePartItHitsAndRidesWithIt) {
  // From the top at x 5 (clear of the character): 1 s of waiting, then 3 u/s down onto the floor.
  qv::GameObject& a = spawn(scenes::arrows::rareArrow(Edge::Top), {5, 0, 0});
  auto* r = a.getComponent<RareArrow>();
  qv::Ref<qv::GameObject> alive(a);
  step(3.0f);
  ASSERT_TRUE(alive);
  ASSERT_TRUE(r->stuck());
  EXPECT_EQ(a.transform().parent()->gameObject().tag(), "Ground");
  EXPECT_EQ(r->rg2d->velocity(), glm::vec2(0, 0));
  EXPECT_NEAR(a.transform().position().y, scenes::stage::kFloorTop, 0.9f);
  const glm::vec3 stuckAt = a.transform().position();

  // The stage moves: the arrow goes with it.
  qv::GameObject* stage = engine.findWithTag(tag::Stage);
  stage->transform().setPosition(stage->transform().position() + glm::vec3(1.5f, 0.5f, 0));
  step(0.5f);
  EXPECT_NEAR(a.transform().position().x, stuckAt.x + 1.5f, 1e-3);
  EXPECT_NEAR(a.transform().position().y, stuckAt.y + 0.5f, 1e-3);

  // One beyond the stage misses every part and flies on without a limit.
  qv::GameObject& b = spawn(scenes::arrows::rareArrow(Edge::Left), {-12, 8, 0});
  qv::Ref<qv::GameObject> miss(b);
  step(11.0f);
  ASSERT_TRUE(miss);
  EXPECT_FALSE(b.getComponent<RareArrow>()->stuck());
  EXPECT_NEAR(b.transform().position().x, -12 + 3 * 10.0f, 0.2f);
}
