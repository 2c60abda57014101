// Near misses in the real run scene: a probe carrying the arrows' sensor is
// moved by hand past the standing character.
#include "arrow_fixture.h"
#include "engine/physics/collision_2d.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/brack_arrow.h"
#include "game/run/arrow_kaihi_manager.h"
#include "game/run/character_event_controller.h"
#include "game/run/destroy_obj.h"
#include "game/run/kaihi_manager.h"
#include "game/run/run_names.h"

namespace {

// The character stands at x 0.3 on the floor (y -3.2); its zone is 1.6 x 2.2
// around the body centre (0.3, -2.55).
constexpr float kCharaX = 0.3f;

}  // namespace

class KaihiTest : public ArrowSceneTest {
 protected:
  void SetUp() override {
    ArrowSceneTest::SetUp();
    quiet();
    frames(2);
    bonus = engine.findWithTag(tag::Kamikaihi)->getComponent<KaihiManager>()->thisScore;
  }

  /// A sensor-carrying probe like an arrow's, moved frame by frame along a line.
  qv::GameObject& probe(glm::vec3 at) {
    qv::GameObject& p = engine.spawn(
        "Probe",
        [](qv::GameObject& o) {
          o.addComponent<qv::Rigidbody2D>().setBodyType(qv::BodyType2D::Kinematic);
          auto& box = o.addComponent<qv::BoxCollider2D>();
          box.setSize({0.3f, 0.3f});
          box.setTrigger(true);
          sensor = &o.addComponent<KaihiCheck>();
        },
        at);
    return p;
  }
  void sweep(qv::GameObject& p, glm::vec3 to, int steps) {
    const glm::vec3 from = p.transform().position();
    for (int i = 1; i <= steps; ++i) {
      p.transform().setPosition(from + (to - from) * (static_cast<float>(i) / steps));
      engine.frame(kDt);
    }
  }

  static inline KaihiCheck* sensor = nullptr;
  int bonus = 0;
};

TEST_F(KaihiTest, CrossingTheZonePaysOnceEvenWhenCrossedAgain) {
  const int score = WorldManager::score;
  qv::GameObject& p = probe({kCharaX + 0.65f, 3, 0});  // passes beside the body, inside the zone
  sweep(p, {kCharaX + 0.65f, -6, 0}, 60);
  EXPECT_EQ(WorldManager::KamikaihiNum, 1);
  EXPECT_EQ(sensor->num, 1);
  EXPECT_GE(WorldManager::score - score, bonus);
  sweep(p, {kCharaX + 0.65f, 3, 0}, 60);  // back through the zone
  EXPECT_EQ(WorldManager::KamikaihiNum, 1);
  EXPECT_GT(bonus, 0);
}

TEST_F(KaihiTest, HitAfterEnteringPaysNothing) {
  qv::GameObject& p = probe({kCharaX, 3, 0});  // straight through the body
  sweep(p, {kCharaX, -6, 0}, 60);
  EXPECT_TRUE(sensor->isDestroy);
  EXPECT_EQ(WorldManager::KamikaihiNum, 0);
}

TEST_F(KaihiTest, BlackGlideEndingInTheZonePaysNothing) {
  // A black arrow gliding straight down to a point beside the body, inside the zone.
  qv::GameObject& a = spawn(scenes::arrows::blackArrow(scenes::arrows::Edge::Top), {1.0f, 3, 0});
  auto* b = a.getComponent<BrackArrow>();
  b->RandomMin = 1;
  b->RandomMax = 2;
  b->y = -2;
  KaihiCheck* k = b->kaihiCheck.get();
  bool wasIn = false;
  qv::Ref<qv::GameObject> r(a);
  for (int i = 0; i < 240 && r; ++i) {
    wasIn = wasIn || k->isIN;
    engine.frame(kDt);
  }
  EXPECT_FALSE(r);
  EXPECT_TRUE(wasIn);
  EXPECT_EQ(WorldManager::KamikaihiNum, 0);
}

TEST_F(KaihiTest, SpeedStateWidensTheZone) {
  struct Case {
    bool speed;
    int paid;
  };
  for (Case c : {Case{false, 0}, Case{true, 1}}) {
    WorldManager::KamikaihiNum = 0;
    if (c.speed) this->c->EnterSpeed();
    qv::GameObject& p = probe({kCharaX + 1.9f, 3, 0});  // 1.9 units beside the body centre
    sweep(p, {kCharaX + 1.9f, -6, 0}, 60);
    EXPECT_EQ(WorldManager::KamikaihiNum, c.paid) << "speed " << c.speed;
    engine.destroy(&p);
    frames(1);
  }
}

TEST_F(KaihiTest, FireArrowsCarryNoSensor) {
  for (auto e : {scenes::arrows::Edge::Top, scenes::arrows::Edge::Right, scenes::arrows::Edge::Left}) {
    qv::GameObject& f = spawn(scenes::arrows::fireArrow(e), {0, 3, 0});
    EXPECT_EQ(f.getComponentInChildren<KaihiCheck>(true), nullptr);
  }
}

TEST_F(KaihiTest, HazardAndRidingContactRules) {
  // A hazard part off the stage goes; a ridden arrow stops hurting; landing ends the ride.
  qv::GameObject& far =
      engine.spawn("Hazard", [](qv::GameObject& o) { o.addComponent<DestroyObj>(); }, {8.5f, 0, 0});
  qv::GameObject& near =
      engine.spawn("Hazard", [](qv::GameObject& o) { o.addComponent<DestroyObj>(); }, {7.5f, 7.5f, 0});
  qv::Ref<qv::GameObject> farRef(far), nearRef(near);
  frames(2);
  EXPECT_FALSE(farRef);
  EXPECT_TRUE(nearRef);

  qv::GameObject& arrow =
      engine.spawn("RideArrow",
                   [](qv::GameObject& o) {
                     o.setTag(tag::Arrow);
                     o.addComponent<qv::Rigidbody2D>().setBodyType(qv::BodyType2D::Kinematic);
                     auto& box = o.addComponent<qv::BoxCollider2D>();
                     box.setTrigger(true);
                     o.addComponent<ArrowKaihiManager>().DamageCol = box;
                   },
                   {-4, 0, 0});
  qv::GameObject& rider = engine.spawn("Rider",
                                       [](qv::GameObject& o) {
                                         o.addComponent<qv::Rigidbody2D>().setGravityScale(0);
                                         o.addComponent<qv::BoxCollider2D>().setTrigger(true);
                                         o.addComponent<CharacterEventController>();
                                       },
                                       {-4, 0.2f, 0});
  frames(3);
  auto* ride = rider.getComponent<CharacterEventController>();
  auto* m = arrow.getComponent<ArrowKaihiManager>();
  EXPECT_TRUE(m->isRide);
  EXPECT_TRUE(ride->isCeil);
  EXPECT_FALSE(m->DamageCol->enabled());
  EXPECT_EQ(ride->transform().position(), arrow.transform().position());
  qv::Collision2D hit;
  ride->onCollisionEnter(hit);
  EXPECT_FALSE(m->isRide);
  EXPECT_FALSE(ride->isCeil);
  EXPECT_FALSE(m->DamageCol->enabled());  // stays off after the ride
}
