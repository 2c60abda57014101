#include "game/scenes/run_items.h"

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "game/events/items/baloon.h"
#include "game/events/items/bonus_item.h"
#include "game/events/items/hart_move.h"
#include "game/events/items/item_generator.h"
#include "game/events/items/speed.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/scenes/run_layers.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/stage_layout.h"

using namespace qv;

namespace scenes {
namespace {

// --- items ----------------------------------------------------------------------------
constexpr float kItemRadius = 0.4f;  // the art's bubble: 80 px across
constexpr glm::vec2 kItemSize{0.9f, 0.9f};
constexpr int kItemOrder = 30;       // over the stage and the character, under arrows
constexpr float kCrossSeconds = 10;  // a straight crossing of the whole view
constexpr float kTimeSeconds = 9;    // the slow-down item drifts in and fades there
constexpr int kTimeAimX = -3;        // ... at the left third of the stage
constexpr int kKakasiAimX = -2;
constexpr float kFirstItem = 15;  // seconds to the first item
// Item weights in tenths of a percent: speed, jump fever, slow-down, star,
// scarecrow. The strong powers are the rare ones. The scarecrow's 9 % gives
// about the star's protection per draw (a 10.5 s decoy against 30 s of
// invincibility: 0.09 x 10.5 = 0.95 s, 0.03 x 30 = 0.9 s); the two common
// kinds give it 4.5 % each, so speed and star keep their chances.
const std::vector<int> kItemWeights{100, 385, 395, 30, 90};
constexpr float kFirstHeart = 40;  // seconds to the first heart
// Spots of a standing heart: on the floor at both ends and within a jump in the middle.
const std::vector<glm::vec2> kHartSpots{{-5.5f, stage::kFloorTop + 0.7f},
                                        {6.0f, stage::kFloorTop + 0.7f},
                                        {-2.0f, stage::kFloorTop + 2.2f},
                                        {2.6f, stage::kFloorTop + 2.2f}};

// --- bonus objects ------------------------------------------------------------------------
constexpr float kFirstBonus = 8;  // seconds to the first balloon or present
constexpr float kBonusSpanMin = 10, kBonusSpanMax = 18;
constexpr glm::vec3 kBalloonStart{0.3f, -6.5f, 0};  // under the view; it rises through these:
const std::array<glm::vec3, 4> kBalloonAim{
    {{-0.8f, -2.0f, 0}, {1.0f, 0.8f, 0}, {-0.6f, 3.4f, 0}, {0.6f, 7.0f, 0}}};
// This table and the two below line up by position: the fourth tier is 5 coins, a wait of 0.2 and
// the figure bonus_30. Change a tier in all three together.
constexpr std::array<int, 6> kCoinCount{1, 2, 3, 5, 7, 10};  // per tier: more coins for more score
constexpr std::array<float, 6> kCoinWait{0.35f, 0.3f, 0.25f, 0.2f, 0.18f, 0.15f};
const std::array<std::string, 6> kScoreSprites{"bonus_1",  "bonus_5",  "bonus_10",
                                               "bonus_30", "bonus_50", "bonus_100"};
// Base of a small stack: the object at 32, its glint at 33, coins at 34 and the score figure at
// 35, so the figure stays readable over its own coins.
constexpr int kBonusOrder = 32;

// A function rather than a constant, so the layer is looked up when an object is built and not
// during static initialisation.
int itemsLayer() { return layerNamed(layer::Items); }

// The lambda copies its arguments because it runs long after this call returns. The name, tag and
// sprite are copied as bare pointers, so pass string literals or other text that outlives the
// template.
Template item(const char* name, const char* tag, const char* sprite, Speed::Items kind,
              std::function<void(Speed&)> tune = {}) {
  return {name, [=](GameObject& o) {
            o.setTag(tag);
            o.setLayer(itemsLayer());
            auto& rb = o.addComponent<Rigidbody2D>();
            // Kinematic, so gravity does not pull the pickup down.
            rb.setBodyType(BodyType2D::Kinematic);
            auto& c = o.addComponent<CircleCollider2D>();
            c.setRadius(kItemRadius);
            c.setTrigger(true);
            auto& look = o.addComponent<SpriteRenderer>();
            look.sprite = sprite;
            look.size = kItemSize;
            look.sortingOrder = kItemOrder;
            auto& s = o.addComponent<Speed>();
            s.item = kind;
            // A duration in seconds, not a velocity: a larger number makes a slower item.
            s.speed = kCrossSeconds;
            s.rg2d = rb;
            // Runs last so that a kind can override the defaults above, as timeItem turns the 10
            // seconds into 9. The test matters: calling an empty std::function throws.
            if (tune) tune(s);
          }};
}

// Reuses item() for the body, trigger and picture, then extends the build function. Both kinds of
// heart get the same spots and differ only in hartType.
Template heart(const char* name, Speed::HartType type) {
  Template t = item(name, "life", "item_life", Speed::Items::life, [type](Speed& s) {
    s.isLife = true;
    s.hartType = type;
    s.hartPos = kHartSpots;
  });
  // Keep the original build function before replacing it. The new one captures this copy, since t
  // itself is a local that is gone when the template is used.
  auto build = t.build;
  t.build = [build](GameObject& o) {
    // The base build comes first, so HartMove joins an object that already has its Speed
    // component.
    build(o);
    o.addComponent<HartMove>();
  };
  return t;
}

// One recipe for two objects: with fall set it is a present that drops under gravity from y = 6,
// otherwise a balloon that starts below the view at y = -6.5.
Template bonusObject(const char* name, const char* sprite, const char* openSprite, bool fall) {
  return {name,
          [=](GameObject& o) {
            o.setTag("score");
            o.setLayer(itemsLayer());
            auto& b = o.addComponent<BonusItem>();
            b.isFall = fall;
            auto& rb = o.addComponent<Rigidbody2D>();
            if (fall) {
              rb.setGravityScale(1);
              rb.setConstraints(RigidbodyConstraints2D::FreezeRotation);
              // Only a falling object gets this reference; a balloon leaves rigid2D unset, so code
              // using it must allow for that.
              b.rigid2D = rb;
            } else {
              rb.setBodyType(BodyType2D::Kinematic);
            }
            auto& c = o.addComponent<CircleCollider2D>();
            c.setRadius(0.45f);
            c.setTrigger(true);
            b.collider2d = c;
            auto& look = o.addComponent<SpriteRenderer>();
            look.sprite = sprite;
            look.size = kItemSize;
            look.sortingOrder = kBonusOrder;
            b.look = look;
            b.OpenPresent = openSprite;
            // a: the glint of an unopened one; b: the burst of the opening.
            GameObject& glint = o.createChild("Glint");
            glint.transform().setLocalPosition({-0.22f, 0.22f, 0});
            auto& g = glint.addComponent<SpriteRenderer>();
            g.sprite = "fx_spark";
            g.size = {0.3f, 0.3f};
            g.sortingOrder = kBonusOrder + 1;
            b.a = glint;
            GameObject& burst = o.createChild("Burst");
            auto& ps = burst.addComponent<ParticleSystem>();
            ps.sprite = "fx_star";
            ps.burst = 12;
            ps.duration = 0.4f;
            ps.playOnAwake = true;
            // Built switched off, so an unopened object shows its glint without the burst.
            burst.setActive(false);
            b.b = burst;
            GameObject& figure = o.createChild("ScoreFigure");
            figure.transform().setLocalPosition({0, 0.95f, 0});
            figure.transform().setLocalScale({1.4f, 1.4f, 1});  // read at a glance over the action
            auto& f = figure.addComponent<SpriteRenderer>();
            // No sprite is set here; the component gets this renderer along with the ScoreSprites
            // to choose from.
            f.sortingOrder = kBonusOrder + 3;
            b.score = f;
            b.ScoreSprites = kScoreSprites;
            b.open = soundSource(o, "OpenSound", fall ? "present_open" : "balloon_pop");
            b.CoinAudio = soundSource(o, "CoinSound", "coin");
            b.scorePrefab = items::coin();
            b.CoinCount = kCoinCount;
            b.waitTime = kCoinWait;
            b.baloonAim = kBalloonAim;
          },
          fall ? glm::vec3(0, 6, 0) : kBalloonStart};
}

}  // namespace

namespace items {
Template speedItem() { return item("SpeedItem", "speed", "item_speed", Speed::Items::speed); }
Template jumpItem() { return item("JumpItem", "Jump", "item_jump", Speed::Items::jumpFever); }
Template timeItem() {
  return item("TimeItem", "time", "item_time", Speed::Items::time, [](Speed& s) {
    s.speed = kTimeSeconds;
    s.x = kTimeAimX;
  });
}
Template movingHeart() { return heart("MovingHeart", Speed::HartType::move); }
Template standingHeart() { return heart("StandingHeart", Speed::HartType::stop); }
Template starItem() {
  // Only the rotation flag changes, so the star keeps the default 10-second crossing.
  return item("StarItem", "ItemStar", "item_star", Speed::Items::star, [](Speed& s) { s.isrotation = true; });
}
Template kakasiItem() {
  return item("KakasiItem", "kakasi", "item_kakasi", Speed::Items::kakasi, [](Speed& s) {
    s.speed = kTimeSeconds;
    s.x = kKakasiAimX;
  });
}
Template balloon() { return bonusObject("Balloon", "item_balloon", "balloon_open", false); }
Template present() { return bonusObject("Present", "item_present", "present_open", true); }
Template coin() {
  // Just a picture, with no collider or body: a coin cannot be touched or picked up.
  return {"Coin", [](GameObject& o) {
            auto& r = o.addComponent<SpriteRenderer>();
            r.sprite = "coin";
            r.size = {0.5f, 0.5f};
            r.sortingOrder = kBonusOrder + 2;
          }};
}
}  // namespace items

void addItems(Scene& scene, PlayerInformation& info) {
  GameObject& gen = scene.create("ItemGenerator");
  auto& g = gen.addComponent<ItemGenerator>();
  g.Items = {items::speedItem(), items::jumpItem(), items::timeItem(), items::starItem(),
             items::kakasiItem()};
  g.weights = kItemWeights;
  g.hart = items::standingHeart();
  g.span = kFirstItem;
  g.span2 = kFirstHeart;

  GameObject& bal = scene.create("baloon");
  auto& b = bal.addComponent<baloon>();
  b.bonusItems = {items::balloon(), items::present()};  // index 1 drops from the top edge
  b.timeSpan = kFirstBonus;
  b.spanMin = kBonusSpanMin;
  b.spanMax = kBonusSpanMax;
  info.bal = b;
}

}  // namespace scenes
