// The whole-stage events: homing cursors, the darkness, the flood and the doors,
// with every value their templates carry.
#include "game/scenes/field_events.h"

#include <array>

#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "game/events/event_names.h"
#include "game/events/field/cup.h"
#include "game/events/field/cursor.h"
#include "game/events/field/dark_field.h"
#include "game/events/field/door_manager.h"
#include "game/events/field/feel_effects.h"
#include "game/run/destroy_obj.h"
#include "game/run/run_names.h"
#include "game/scenes/event_families.h"
#include "game/scenes/sample_scene.h"
#include "game/scenes/stage_layout.h"

using namespace qv;
namespace st = scenes::stage;

namespace scenes {
namespace {

// Drawing order: the darkness lies over the stage, the character, items and
// arrows; the cursors and the figures glow above it, so they are never hidden.
constexpr int kDarkOrder = 41;
constexpr int kHazardOrder = 45;
constexpr int kDoorOrder = 3;     // behind the stage's walls (5): the doors slide out from behind them
constexpr int kPipeOrder = 4;     // behind the ceiling slab: the pipes come down through it
constexpr int kStreamOrder = 29;  // just under the water (30), which it pours into

// --- cursors ----------------------------------------------------------------------
struct CursorValues {
  float speed = 2.2f;           // first flight, units/s: slow enough to watch it come in
  float FullSpeed = 9;          // dash, units/s: a ~9-unit dash takes about a second
  float flightTime = 1.5f;      // seconds before a cursor turns on the target and trembles
  glm::vec2 look{0.8f, 1.07f};  // art 60 x 80 px, pointing up: big enough to read at a glance
  glm::vec2 hit{0.36f, 0.55f};  // damage box, inside the pointer's head
  int homingLimit = 7;          // cursors counted before the end (two more come in its 3 s)
  float spawnGap = 1.6f;        // seconds between two cursors
  // Spawn points at the view's edges, over and beside the walls: each cursor is
  // on screen from its first frame, well over a second of flight from the character.
  std::vector<glm::vec2> GenePos{{-9.0f, 4.9f}, {9.4f, 4.9f}, {-9.0f, 0.6f}, {9.4f, 0.6f}, {0.3f, 5.1f}};
};

Template cursol(const CursorValues& v) {
  return {"Cursol", [v](GameObject& o) {
            o.setTag(tag::Damage);
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setBodyType(BodyType2D::Kinematic);  // no gravity: it flies where it is sent
            auto& box = o.addComponent<BoxCollider2D>();
            box.setSize(v.hit);
            box.setOffset({0, v.look.y * 0.18f});  // the pointed end leads
            box.setTrigger(true);
            auto& look = o.addComponent<SpriteRenderer>();
            look.size = v.look;
            look.sortingOrder = kHazardOrder;
            auto& s = o.addComponent<AudioSource>();
            s.clip = "cursor_dash";
            auto& c = o.addComponent<Cursor>();
            c.rg2d = rb;
            c.look = look;
            c.sprites = {"cursor_arrow", "cursor_hand"};
            c.speed = v.speed;
            c.FullSpeed = v.FullSpeed;
            c.homingtime = v.flightTime;
            c.audioSource = s;
          }};
}

// --- darkness ---------------------------------------------------------------------
struct DarkValues {
  glm::vec2 cover{30, 20};                     // more than the view, so a shaken camera shows no edge
  glm::vec4 shade{0.03f, 0.03f, 0.08f, 0.9f};  // arrows still show as faint shapes under it
  float patch = 4.4f;                          // light patch, units across: two character heights each way
  float patchY = 0.65f;                        // the patch centres on the body, not on the feet
};

Template darkField(const DarkValues& v) {
  return {"DarkField", [v](GameObject& o) {
            auto& d = o.addComponent<DarkField>();
            GameObject& cover = o.createChild(object::BlackField);
            auto& c = cover.addComponent<SpriteRenderer>();
            c.sprite = "solid";
            c.size = v.cover;
            c.color = v.shade;
            c.sortingOrder = kDarkOrder;
            c.maskId = st::kDarkMaskId;
            c.maskInside = false;  // dark everywhere but in the patch
            cover.setActive(false);
            // The patch: a window in the cover and, in it, a soft edge of the
            // same shade, so the light reads round although the window is square.
            GameObject& mask = o.createChild("Mask");
            GameObject& light = mask.createChild(object::LightPatch);
            light.transform().setLocalPosition({0, v.patchY, 0});
            auto& m = light.addComponent<SpriteMask>();
            m.maskId = st::kDarkMaskId;
            m.size = {v.patch, v.patch};
            auto& edge = light.addComponent<SpriteRenderer>();
            edge.sprite = "dark_patch";
            edge.size = {v.patch, v.patch};
            edge.color = {1, 1, 1, v.shade.a};
            edge.sortingOrder = kDarkOrder;
            mask.setActive(false);
            auto& s = o.addComponent<AudioSource>();
            s.clip = "dark_fall";
            d.mask = mask;
            d.BlackField = cover;
            d.audioSource = s;
          }};
}

// --- flood ------------------------------------------------------------------------
struct FloodValues {
  float drainedY = -7;         // the water's surface at rest, under the view
  glm::vec2 body{17, 6};       // the water body under its surface; the stage mask trims it to the room
  float pipesDown = -1.4f;     // the pipes' starting height: lowered through the ceiling
  float pipeY = 5.0f;          // the pipes' mouths at rest: hidden in the ceiling slab
  glm::vec2 pipe{0.9f, 2.2f};  // art 90 x 220 px, mouth at the bottom
  std::array<float, 2> pipeX{-6.2f, 6.8f};  // one near each wall
  float streamLength = 7;                   // from the mouths down into the water
};

Template cup(const FloodValues& v) {
  return {"Cup", [v](GameObject& o) {
            auto& cupB = o.addComponent<Cup>();
            GameObject& water = o.createChild("Water");
            water.transform().setLocalPosition({st::kRestPosition.x, v.drainedY, 0});
            GameObject& area = water.createChild("WaterArea");
            area.transform().setLocalPosition({0, -v.body.y / 2, 0});  // the object's y is the surface
            SpriteRenderer& body = makeWaterArea(area, v.body);
            body.maskId = st::kStageMaskId;
            GameObject& surface = water.createChild("Surface");
            auto& top = surface.addComponent<SpriteRenderer>();
            top.sprite = "flood_surface";
            top.size = {v.body.x, 0.4f};
            top.tiled = true;
            top.sortingOrder = body.sortingOrder + 1;
            top.maskId = st::kStageMaskId;

            GameObject& pipes = o.createChild("Pipes");
            pipes.transform().setLocalPosition({0, v.pipesDown, 0});
            GameObject& streams = pipes.createChild("Streams");
            for (size_t i = 0; i < v.pipeX.size(); ++i) {
              GameObject& p = pipes.createChild("Pipe" + std::to_string(i));
              p.transform().setLocalPosition({v.pipeX[i], v.pipeY, 0});
              auto& r = p.addComponent<SpriteRenderer>();
              r.sprite = "flood_pipe";
              r.size = v.pipe;
              r.pivot = {0.5f, 0.0f};
              r.flipX = i == 1;  // both mouths face the middle
              r.sortingOrder = kPipeOrder;
              GameObject& s = streams.createChild("Stream" + std::to_string(i));
              s.transform().setLocalPosition({v.pipeX[i], v.pipeY, 0});
              auto& w = s.addComponent<SpriteRenderer>();
              w.sprite = "flood_stream";
              w.size = {0.5f, v.streamLength};
              w.pivot = {0.5f, 1.0f};
              w.tiled = true;
              w.sortingOrder = kStreamOrder;
              w.maskId = st::kStageMaskId;
            }
            auto& s = o.addComponent<AudioSource>();
            s.clip = "flood_water";
            s.loop = true;
            cupB.water = water;
            cupB.pipes = pipes;
            cupB.streams = streams;
            cupB.audioSource = s;
          }};
}

// --- doors ------------------------------------------------------------------------
struct DoorValues {
  float standTime = 10;        // the last figure is gone at 9 s; then the doors slide back
  glm::vec2 door{1.4f, 7.8f};  // floor to ceiling; art 140 x 780 px
  float homeX = 10.5f;         // the doors wait just outside the view on either side
  glm::vec2 figure{0.9f, 0.9f};
  glm::vec2 figureHit{0.7f, 0.75f};
  // From the left corner: up beside the left door, then low along the floor
  // (jump over it). From the right: up beside the right door, then high across
  // the room (stay low). Each side's figures come a second apart on the same line.
  std::vector<glm::vec3> move1{
      {-5.1f, -3.6f, 0}, {-4.4f, -2.6f, 0}, {-1.0f, -2.6f, 0}, {4.0f, -2.6f, 0}, {9.5f, -2.6f, 0}};
  std::vector<glm::vec3> move2{
      {6.0f, 0.2f, 0}, {5.2f, 1.0f, 0}, {1.0f, 1.0f, 0}, {-4.0f, 1.0f, 0}, {-9.5f, 1.0f, 0}};
};

Template goGoGo(const DoorValues& v) {
  return {"GoGoGo", [v](GameObject& o) {
            o.setTag(tag::Damage);
            o.addComponent<Rigidbody2D>().setBodyType(BodyType2D::Kinematic);
            auto& box = o.addComponent<BoxCollider2D>();
            box.setSize(v.figureHit);
            box.setTrigger(true);
            auto& look = o.addComponent<SpriteRenderer>();
            look.sprite = "gogogo";
            look.size = v.figure;
            look.sortingOrder = kHazardOrder;
            o.addComponent<DestroyObj>();  // gone on a hit, or once it has left the room
            o.addComponent<WordEffect>();
            auto& s = o.addComponent<AudioSource>();
            s.clip = "gogogo";
            s.volume = 0.6f;  // ten come in five seconds
            s.playOnAwake = true;
          }};
}

GameObject& husuma(GameObject& holder, const char* name, float x, const DoorValues& v, bool right) {
  GameObject& d = holder.createChild(name);
  d.transform().setLocalPosition({x, (st::kFloorTop + st::kCeilingBottom) / 2, 0});
  auto& r = d.addComponent<SpriteRenderer>();
  r.sprite = "husuma";
  r.size = v.door;
  r.flipX = right;  // the handles face the middle
  r.sortingOrder = kDoorOrder;
  return d;
}

Template doorManager(const DoorValues& v) {
  return {"DoorManager", [v](GameObject& o) {
            auto& m = o.addComponent<DoorManager>();
            m.husumaL = husuma(o, "husumaL", -v.homeX, v, false);
            m.husumaR = husuma(o, "husumaR", v.homeX, v, true);
            m.move1 = v.move1;
            m.move2 = v.move2;
            m.standTime = v.standTime;
            m.GoGoGoprefab = goGoGo(v);
            auto& s = o.addComponent<AudioSource>();
            s.clip = "door_slide";
            s.playOnAwake = true;
            m.audioSource = s;
          }};
}

}  // namespace

Template cursorEvent() {
  const CursorValues v;
  return {"Cursor", [v](GameObject& o) {
            auto& c = o.addComponent<Cursor>();
            c.isGenerator = true;
            c.homingLimit = v.homingLimit;
            c.homingtime = v.spawnGap;
            c.CursolPrefab = cursol(v);
            c.GenePos = v.GenePos;
          }};
}

Template darkFieldEvent() { return darkField(DarkValues{}); }
Template cupEvent() { return cup(FloodValues{}); }
Template doorEvent() { return doorManager(DoorValues{}); }

void addFieldEvents(EventFamilies& f) {
  f.list.push_back({cursorEvent(), "カーソル襲来"});
  f.list.push_back({darkFieldEvent(), "まっくら"});
  f.list.push_back({cupEvent(), "大洪水！"});
  f.list.push_back({doorEvent(), "ゴゴゴふすま"});
  f.dubble.Dark = darkFieldEvent();
  f.dubble.Kursol = cursorEvent();
}

}  // namespace scenes
