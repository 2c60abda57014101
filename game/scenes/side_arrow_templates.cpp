#include "game/scenes/side_arrow_templates.h"

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/sprite_renderer.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/side/side_arrows.h"
#include "game/arrows/side/side_yellow.h"
#include "game/run/run_names.h"
#include "game/scenes/run_events.h"
#include "game/scenes/stage_layout.h"

using namespace qv;

namespace scenes::side {
namespace {

constexpr glm::vec2 kSpriteSize{1.6f, 0.4f};  // the arrows' art: 160 x 40 px, pointing right
constexpr glm::vec2 kHitSize{0.3f, 1.4f};     // damage box, nose-up, a bit inside the art
constexpr glm::vec2 kBounceSize{0.3f, 1.2f};  // the yellow arrows' solid box
constexpr int kArrowOrder = 40;
// The launchers stand just outside the walls: aims lie past the far wall, so
// black and blue arrows cross the whole room and end out of view.
constexpr int kAimRight = 10, kAimLeft = -10;
// A yellow arrow's body starts this far inside its launcher's x: wholly inside
// the room (its box reaches 0.6 along its flight), so its first solid contact
// is the far side, never the wall it comes through.
constexpr float kYellowInset = 1.6f;

float towardRoom(Side s) { return s == Side::Left ? 1.0f : -1.0f; }
const char* sideName(Side s) { return s == Side::Left ? "Left" : "Right"; }

SpriteRenderer& drawn(GameObject& o, const char* sprite) {
  GameObject& look = o.createChild(object::Look);
  look.transform().setLocalRotation(90);  // the art points along x, the arrow along its up axis
  auto& r = look.addComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.size = kSpriteSize;
  r.sortingOrder = kArrowOrder;
  return r;
}

// A kinematic arrow whose trigger box hurts. The family carries no near-miss
// sensor: it never closes one, so a hit would be paid as a dodge.
SpriteRenderer& body(GameObject& o, const char* sprite) {
  o.setTag(tag::Damage);
  o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
  auto& box = o.addComponent<BoxCollider2D>();
  box.setSize(kHitSize);
  box.setTrigger(true);
  return drawn(o, sprite);
}

Template warningLine() {
  return {"SideBlueLine", [](GameObject& o) {
            GameObject& l = o.createChild(object::Look);
            l.transform().setLocalRotation(90);
            auto& r = l.addComponent<SpriteRenderer>();
            r.sprite = "warning_line";
            r.size = {24.0f, 0.12f};
            r.pivot = {0.0f, 0.5f};
            r.color = {1, 1, 1, 0.7f};
            r.sortingOrder = kArrowOrder - 1;
          }};
}

template <class A>
void glide(GameObject& o, Side s, const char* sprite, float seconds, float slowed) {
  auto& look = body(o, sprite);
  auto& a = o.addComponent<A>();
  a.spriteRenderer = look;
  a.x = s == Side::Left ? kAimRight : kAimLeft;
  a.speed = seconds;
  a.SD = slowed;
}

// The yellow arrow: a root (YA) at the launch point and, inset into the room,
// the flying part with its solid bouncing box and its touch part.
template <class A>
A& yellow(GameObject& root, glm::vec3 inset, float aimX) {
  GameObject& arrow = root.createChild("YellowBody");
  arrow.transform().setLocalPosition(inset);
  auto& rb = arrow.addComponent<Rigidbody2D>();
  rb.setGravityScale(0);
  rb.setConstraints(RigidbodyConstraints2D::FreezeRotation);
  auto& box = arrow.addComponent<BoxCollider2D>();
  box.setSize(kBounceSize);
  box.setBounciness(1);  // the wall throws it back at full speed
  box.setFriction(0);
  auto& look = drawn(arrow, "arrow_yellow");
  GameObject& touch = arrow.createChild("YellowRef");
  touch.setTag(tag::Damage);
  auto& tbox = touch.addComponent<BoxCollider2D>();
  tbox.setSize(kHitSize);
  tbox.setTrigger(true);
  touch.addComponent<YellowRef>().YA = root;
  auto& a = arrow.addComponent<A>();
  a.rg2d = rb;
  a.col = box;
  a.YA = root;
  a.spriteRenderer = look;
  a.x = aimX;
  a.speed = 5;  // units per second
  a.SD = 2.5f;
  return a;
}

}  // namespace

Template blackArrow(Side s) {
  return {std::string("Black") + sideName(s), [s](GameObject& o) {
            if (s == Side::Left)
              glide<BlackLeft>(o, s, "arrow_black", 3.0f, 5.0f);  // 3 s across: about 6 units a second
            else
              glide<BlackRight>(o, s, "arrow_black", 3.0f, 5.0f);
          }};
}

Template blueArrow(Side s) {
  return {std::string("Blue") + sideName(s), [s](GameObject& o) {
            // After its 1 s warning it is fast: 1.6 s across.
            if (s == Side::Left) {
              glide<BlueLeft>(o, s, "arrow_blue", 1.6f, 3.2f);
              o.getComponent<BlueLeft>()->blueLine = warningLine();
            } else {
              glide<BlueRight>(o, s, "arrow_blue", 1.6f, 3.2f);
              o.getComponent<BlueRight>()->blueLine = warningLine();
            }
          }};
}

Template greenArrow(Side s) {
  return {std::string("Green") + sideName(s), [s](GameObject& o) {
            auto& look = body(o, "arrow_green");
            SideGreenArrow* g = s == Side::Left ? static_cast<SideGreenArrow*>(&o.addComponent<GreenLeft>())
                                                : static_cast<SideGreenArrow*>(&o.addComponent<GreenRight>());
            g->spriteRenderer = look;
            const float dir = towardRoom(s);
            g->bendR = {2.4f * dir, 1.2f, 0};  // across the room, swinging 1.2 up and down
            g->bendL = {2.4f * dir, -1.2f, 0};
            g->speed = 0.6f;  // seconds per leg
            g->SD = 1.2f;
          }};
}

Template redArrow(Side s) {
  return {std::string("Red") + sideName(s), [](GameObject& o) {
            auto& look = body(o, "arrow_red");
            auto& r = o.addComponent<RedLeft>();
            r.spriteRenderer = look;
            r.rg2d = o.getComponent<Rigidbody2D>();
            r.speed = 3;  // units per second: slower than a run
            r.SD = 1.5f;
            r.homingLimit = 3;    // three re-aims, then it is gone
            r.homingtime = 1.2f;  // seconds between re-aims
          }};
}

Template yellowArrow(Side s) {
  return {std::string("Yellow") + sideName(s), [s](GameObject& o) {
            const glm::vec3 inset{kYellowInset * towardRoom(s), 0, 0};
            if (s == Side::Left)
              yellow<YellowLeft>(o, inset, static_cast<float>(kAimRight));
            else
              yellow<YellowRight>(o, inset, static_cast<float>(kAimLeft));
          }};
}

Template topYellowArrow() {
  // The top launcher does not place a yellow arrow: it starts at the template's
  // place, over the stage's centre, its body just under the ceiling.
  return {"YellowArrow",
          [](GameObject& o) {
            auto& a = yellow<YellowArrow>(o, {0, -1.0f, 0}, 0);
            a.y = -3;  // aims at the floor
          },
          {0.3f, 5.0f, 0}};
}

// The moving wall's block hangs below the points its path runs through. On the
// path itself the top run leaves 1.35 units under the ceiling, less than a
// standing character with both contact strips, and carries whoever rides it into
// the ceiling. Two units of air over the top run, as the wall blocks keep, leave
// 2.3 over the floor under the bottom run.
constexpr glm::vec2 kWallBlockSize{1.6f, 0.5f};
constexpr float kWallAir = 2.0f;
constexpr float kWallBlockDrop = stage::kCeilingBottom - kWallAir - kWallBlockSize.y / 2 - YellowWall::kTopY;

Template yellowWall() {
  return {"YellowWall", [](GameObject& o) {
            o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);  // the path moves it
            GameObject& block = stageBlock(o, "Block", kWallBlockSize, "wall_wide");
            block.transform().setLocalPosition({0, kWallBlockDrop, 0});
            block.setActive(true);
            o.addComponent<YellowWall>();
          }};
}

std::vector<Template> table(Side s) {
  return {blackArrow(s), blueArrow(s), greenArrow(s), redArrow(s), yellowArrow(s)};
}

}  // namespace scenes::side
