// Pickups and invincibility in the real run scene: the star turns off damage
// only, overlapping stars end together, and the speed state is quicker off the mark.
#include <cmath>
#include <memory>

#include "arrow_fixture.h"
#include "engine/physics/colliders_2d.h"
#include "engine/present/audio_source.h"
#include "game/arrows/blue_arrow.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/scenes/run_layers.h"
#include "game/skills/set_skill_manager.h"

namespace {

// Counts the touches an item hears from the character, as an item that
// destroys itself on "Character" would see them.
class TouchCounter : public qv::Behaviour {
 public:
  std::shared_ptr<int> touches = std::make_shared<int>(0);
  void onTriggerEnter(qv::Collider2D& other) override {
    if (other.gameObject().compareTag(tag::Character)) ++*touches;
  }
};

// An item template as the run's items are built: tagged, a trigger, on the items layer.
qv::Template itemTemplate(const std::string& tag, std::shared_ptr<int>* touches) {
  return {tag, [tag, touches](qv::GameObject& o) {
            o.setTag(tag);
            o.setLayer(qv::layerNamed(layer::Items));
            o.addComponent<qv::Rigidbody2D>().setBodyType(qv::BodyType2D::Kinematic);
            auto& box = o.addComponent<qv::BoxCollider2D>();
            box.setSize({0.4f, 0.4f});
            box.setTrigger(true);
            auto& counter = o.addComponent<TouchCounter>();
            if (touches) *touches = counter.touches;
          }};
}

}  // namespace

class PowerStateTest : public ArrowSceneTest {
 protected:
  void SetUp() override {
    ArrowSceneTest::SetUp();
    quiet();
    hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
    music = c->setSkillManager->NowAudio.get();
    runClip = music->clip;
    step(0.5f);
  }
  /// Lays an item on the character for a few frames; returns the touches it heard.
  int pickUp(const std::string& tag) {
    std::shared_ptr<int> touches;
    qv::GameObject& o = engine.spawn(itemTemplate(tag, &touches), pos() + glm::vec3(0, 0.7f, 0));
    frames(3);
    engine.destroy(&o);
    frames(1);
    return *touches;
  }
  /// Everything a star's end gives back, or takes while it runs.
  void expectInvincible(bool on, const char* when) {
    EXPECT_EQ(c->isMuteki(), on) << when;
    EXPECT_EQ(c->DamageCollider->enabled(), !on) << when;
    EXPECT_EQ(c->Muteki->activeSelf(), on) << when;
    EXPECT_EQ(c->preCol->activeSelf(), on) << when;
    EXPECT_EQ(c->spriteRenderer->material, on ? "muteki" : "normal") << when;
    EXPECT_EQ(music->clip, on ? c->MutekiAudio : runClip) << when;
    EXPECT_TRUE(music->isPlaying()) << when;
  }

  HPmanager* hp = nullptr;
  qv::AudioSource* music = nullptr;
  std::string runClip;
};

TEST_F(PowerStateTest, ASingleStarLastsThirtySecondsThenRestoresEverything) {
  EXPECT_EQ(pickUp("ItemStar"), 1);
  expectInvincible(true, "at the pickup");
  step(29.8f);
  expectInvincible(true, "29.8 s in");
  step(0.4f);
  expectInvincible(false, "30.2 s in");
}

TEST_F(PowerStateTest, OverlappingStarsEndTogetherAndTheRunMusicComesBack) {
  pickUp("ItemStar");
  step(10.0f);
  pickUp("ItemStar");  // the second star starts while the first runs
  step(20.5f);         // the first star's 30 s are over
  expectInvincible(true, "after the first star's end");
  step(9.5f);
  expectInvincible(false, "after the second star's end");
  pickUp("ItemStar");  // a later star still plays its own music and gives the run's back
  expectInvincible(true, "a third star");
  step(30.5f);
  expectInvincible(false, "after the third star");
}

TEST_F(PowerStateTest, ItemsArePickedUpOnceEachInvincibleOrNot) {
  struct Case {
    bool invincible;
    const char* what;
  };
  for (Case k : {Case{false, "plain"}, Case{true, "invincible"}}) {
    if (k.invincible) pickUp("ItemStar");
    c->isSpeed = false;
    c->isJumpFever = false;
    EXPECT_EQ(pickUp("speed"), 1) << k.what;  // one touch: the item is taken once
    EXPECT_TRUE(c->isSpeed) << k.what;
    EXPECT_EQ(pickUp("Jump"), 1) << k.what;
    EXPECT_TRUE(c->isJumpFever) << k.what;
    Event::ArrowSD = false;
    EXPECT_EQ(pickUp("time"), 1) << k.what;
    EXPECT_TRUE(Event::ArrowSD) << k.what;
  }
}

TEST_F(PowerStateTest, AnArrowThroughTheInvincibleBodyPaysNoNearMissAndHurtsNothing) {
  pickUp("ItemStar");
  const float hearts = hp->HPnum;
  const float x = std::floor(pos().x);
  qv::GameObject& a = spawn(scenes::arrows::blueArrow(scenes::arrows::Edge::Top), {x, 5, 0});
  auto* b = a.getComponent<BlueArrow>();
  b->RandomMin = static_cast<int>(x);  // straight down through the character
  b->RandomMax = b->RandomMin + 1;
  b->y = -6;
  qv::Ref<qv::GameObject> r(a);
  bool wasIn = false;
  for (int i = 0; i < 240 && r; ++i) {
    wasIn = wasIn || b->kaihiCheck->isIN;
    engine.frame(kDt);
  }
  EXPECT_FALSE(r);  // gone past the floor, not on the character
  EXPECT_TRUE(wasIn);
  EXPECT_EQ(WorldManager::KamikaihiNum, 0);
  EXPECT_FLOAT_EQ(hp->HPnum, hearts);
}

TEST_F(PowerStateTest, TheSpeedStateIsQuickerOffTheMarkThanTheNormalDrive) {
  // Seconds from standing to 3.9 u/s on the floor under the right button.
  auto offTheMark = [this] {
    teleport({-3, scenes::stage::kFloorTop, 0}, 10);
    press(object::RightButton);
    int n = 0;
    while (rb->velocity().x < 3.9f && n < 120) {
      engine.frame(kDt);
      ++n;
    }
    release(object::RightButton);
    frames(20);
    return n * kDt;
  };
  const float normal = offTheMark();
  c->EnterSpeed();
  const float fast = offTheMark();
  EXPECT_LT(fast, normal);
  EXPECT_GT(c->UpSpeed, 60.0f);  // more drive than the normal drive
}
