#include "game/scenes/run_events.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders_2d.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/events/dubble_event.h"
#include "game/events/event.h"
#include "game/events/event_generator.h"
#include "game/events/rare_event_manager.h"
#include "game/events/yellow_wall_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_debug.h"
#include "game/run/run_names.h"
#include "game/scenes/event_families.h"
#include "game/scenes/run_layers.h"
#include "game/scenes/stage_layout.h"
#include "game/scenes/ui_build.h"

using namespace qv;

namespace scenes {

GameObject& stageBlock(GameObject& holder, const char* name, glm::vec2 size, const char* sprite) {
  const int layer = layerNamed(layer::Stage);
  GameObject& b = holder.createChild(name);
  b.setLayer(layer);
  auto& box = b.addComponent<BoxCollider2D>();
  box.setSize(size);
  box.setFriction(0.4f);
  auto& look = b.addComponent<SpriteRenderer>();
  look.sprite = sprite;
  look.size = size;
  look.sortingOrder = 6;
  const float d = stage::kStripDepth, o = stage::kStripOverlap;
  const float mid = (d - o) * 0.5f, thick = d + o;
  auto strip = [&](const char* n, const char* tag, glm::vec2 at, glm::vec2 sz) {
    GameObject& s = b.createChild(n);
    s.setTag(tag);
    s.setLayer(layer);
    s.transform().setLocalPosition({at, 0});
    auto& c = s.addComponent<BoxCollider2D>();
    c.setSize(sz);
    c.setTrigger(true);
  };
  strip("Top", "Ground", {0, size.y / 2 + mid}, {size.x, thick});
  strip("Bottom", "Ceil", {0, -size.y / 2 - mid}, {size.x, thick});
  // Side strips stop short of the top and bottom so a corner reads as floor or ceiling;
  // the left face is a wall on the character's right.
  const float sideH = std::max(0.1f, size.y - 2 * d);
  strip("LeftFace", "RightWall", {-size.x / 2 - mid, 0}, {thick, sideH});
  strip("RightFace", "LeftWall", {size.x / 2 + mid, 0}, {thick, sideH});
  b.setActive(false);
  return b;
}

namespace {

// --- director -----------------------------------------------------------------------
constexpr int kSpan = 25;  // seconds of plain arrows before the first event and after each one
// The walk through every event (a debug switch) pauses less, so a twenty-minute
// run meets each of the thirty events in turn.
constexpr int kWalkSpan = 5;

// --- announcement letters (reference pixels from the canvas centre, y up) -------------
constexpr float kLetterGap = 170;      // between letter centres: the tile is 150 px wide
constexpr float kLetterRowY = 240;     // the row sits under the score plate
constexpr float kLetterRestY = 760;    // slots rest this far above or below the centre, out of view
constexpr float kLetterFont = 104;     // large enough to read at a glance on a phone
constexpr int kLetterCanvasOrder = 8;  // over the buttons (0), under the hearts and results (10)

// --- wall blocks ------------------------------------------------------------------------
struct WallValues {
  int spanMin = 20, spanMax = 40;  // a roll every 20 to 39 s while no block stands
  float startDelta = 0;            // the first roll comes after a full span
  glm::vec2 longSize{0.6f, 3.0f};  // a pillar
  glm::vec2 wideSize{5.0f, 0.5f};  // a slab
  glm::vec2 squareSize{1.6f, 1.6f};
  // Placements in YellowWallManager::Type order. Every block keeps two units of
  // air from floor and ceiling (more than a character's height): no one is ever
  // wedged between a block and the stage, and no contact strip lies buried in it.
  std::array<glm::vec2, 6> Positions{{
      {0.3f, stage::kFloorTop + 3.5f},   // LCenter: a pillar in mid-air at the centre
      {0.3f, 0.6f},                      // SpuareCenter: a block in the middle of the air
      {0.3f, stage::kFloorTop + 2.55f},  // LDown: a low slab, room to run under it
      {0.3f, 2.2f},                      // LUp: a high slab
      {4.8f, 1.0f},                      // LRight: a pillar on the right
      {-4.2f, 1.0f},                     // LLeft: the same on the left
  }};
};

void buildWallBlocks(GameObject& holder, YellowWallManager& m, const WallValues& v) {
  m.Long = stageBlock(holder, "LongWall", v.longSize, "wall_long");
  m.Wide = stageBlock(holder, "WideWall", v.wideSize, "wall_wide");
  m.Suquare = stageBlock(holder, "SquareWall", v.squareSize, "wall_square");
  m.Positions = v.Positions;
  m.spanMin = v.spanMin;
  m.spanMax = v.spanMax;
  m.delta = v.startDelta;
}

// The wall block as an announced event: it stands at once and ends the event
// when it goes.
Template wallEvent() {
  return {"YellowWallManager", [](GameObject& o) {
            auto& m = o.addComponent<YellowWallManager>();
            m.isManager = false;
            buildWallBlocks(o, m, WallValues{});
          }};
}

void fillMembers(DubbleEvent& d, const DubbleMembers& m) {
  d.hand = m.hand;
  d.sun = m.sun;
  d.Ball = m.Ball;
  d.Tamago = m.Tamago;
  d.kumo = m.kumo;
  d.bird = m.bird;
  d.Bomb = m.Bomb;
  d.Dark = m.Dark;
  d.Kursol = m.Kursol;
  d.stages = m.stages;
}

// Empty until every member exists: a pair with a missing member would never end.
Template dubbleEvent(const DubbleMembers& m) {
  DubbleEvent probe;
  fillMembers(probe, m);
  if (!probe.complete()) return {};
  return {"DubbleEvent", [m](GameObject& o) {
            auto& d = o.addComponent<DubbleEvent>();
            d.enumLength = 6;  // all six pairs
            fillMembers(d, m);
          }};
}

// Every family's entries, in a fixed family order: the index in the list is the
// event number, so a family adds its events at the end of its own block.
EventFamilies allFamilies() {
  EventFamilies f;
  f.list.push_back({wallEvent(), "カベ出現！"});
  addStageEvents(f);
  addSkyEvents(f);
  addStormEvents(f);
  addGroundEvents(f);
  addFieldEvents(f);
  return f;
}

void buildLetters(Scene& scene, Event& eve) {
  GameObject& canvas = ui::canvas(scene, "EventTextCanvas", kLetterCanvasOrder);
  const float first = -kLetterGap * (kLetterSlots - 1) / 2;
  for (int i = 0; i < kLetterSlots; ++i) {
    const float x = first + kLetterGap * static_cast<float>(i);
    // Letters rest alternately above and below the view and fly in from there.
    const glm::vec3 rest{x, (i % 2 == 0 ? 1 : -1) * kLetterRestY, 0};
    GameObject& slot = canvas.createChild("EventLetter" + std::to_string(i));
    slot.transform().setLocalPosition(rest);
    // A light tile with a dark rim behind a dark letter reads on every background.
    auto& plate = slot.addComponent<UIImage>();
    plate.sprite = "letter_tile";
    plate.raycastTarget = false;  // letters flying past the buttons never swallow a tap
    auto& label = slot.addComponent<UIText>();
    label.fontSize = kLetterFont;
    label.color = ui::kInk;
    eve.texts.emplace_back(slot);
    eve.StartPositions.push_back(rest);
    eve.setPositions.push_back({x, kLetterRowY, 0});
  }
}

}  // namespace

std::vector<EventEntry> runEvents() {
  EventFamilies f = allFamilies();
  if (Template d = dubbleEvent(f.dubble)) f.list.push_back({d, "ダブルイベント"});
  return std::move(f.list);
}

int eventNumber(const std::string& name) {
  const auto events = runEvents();
  for (size_t k = 0; k < events.size(); ++k)
    if (events[k].tmpl.name == name) return static_cast<int>(k);
  return -1;
}

void addEvents(Scene& scene, PlayerInformation& info, const std::vector<EventEntry>& events, bool ownClocks) {
  GameObject& genObj = scene.create("EventGenerator");
  auto& gen = genObj.addComponent<EventGenerator>();
  GameObject& eveObj = scene.create("Event");
  auto& eve = eveObj.addComponent<Event>();
  gen.eve = eve;
  eve.eveGen = gen;
  eve.span = RunDebug::eventsAllFrom >= 0 ? kWalkSpan : kSpan;
  eve.levelManager = info.levelManager;
  for (const EventEntry& e : events) {
    gen.EvePre.push_back(e.tmpl);
    gen.EveText.push_back(e.title);
    if (static_cast<int>(Event::letters(e.title).size()) > kLetterSlots)
      Log::write("EventGenerator: title of " + e.tmpl.name + " is longer than the letter slots");
  }
  if (events.empty() && ownClocks)
    Log::write("EventGenerator: no event registered, the director announces nothing");
  const int count = static_cast<int>(events.size());
  if (RunDebug::event >= 0 && RunDebug::event < count) {
    gen.isDebug = true;
    gen.debugNum = RunDebug::event;
  }
  if (RunDebug::eventsAllFrom >= 0 && RunDebug::eventsAllFrom < count) {
    gen.isAllDebug = true;
    gen.AllDebugFrom = RunDebug::eventsAllFrom;
  }
  buildLetters(scene, eve);
  if (!ownClocks) return;

  GameObject& rareObj = scene.create("RareEventManager");
  auto& rare = rareObj.addComponent<RareEventManager>();
  rare.RareEvents = allFamilies().rare;
  // One event forced (--event) runs alone: the rare timer keeps still unless told when to drop.
  rare.debugFirst = RunDebug::rareAt >= 0  ? RunDebug::rareAt
                    : RunDebug::event >= 0 ? std::numeric_limits<int>::max()
                                           : -1;
  if (rare.RareEvents.empty()) Log::write("RareEventManager: no rare event registered");

  GameObject& wallObj = scene.create("YellowWallManager");
  auto& wall = wallObj.addComponent<YellowWallManager>();
  buildWallBlocks(wallObj, wall, WallValues{});
}

}  // namespace scenes
