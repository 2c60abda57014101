/*
 * Borrows shared stage objects for the chase and gives them back. start() notes where the camera
 * and background stand, swaps the walls for the extra floor, silences the arrow sources and starts
 * chase(). While following_ is set, lateUpdate() keeps the view on the target; chase() waits out
 * the run and the walk back, then calls restore() before EndEvent().
 */
#include "game/events/ground/pakupaku_man.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/special_arrow_clock.h"
#include "game/run/player_information.h"

namespace {
void setActive(const qv::Ref<qv::GameObject>& o, bool on) {
  if (qv::GameObject* p = o.get()) p->setActive(on);
}
}  // namespace

void PakupakuMan::start() {
  const Shared s = lookUp();
  if (s.camera) {
    camera = *s.camera;
    // Read before follow() first moves the camera, since restore() puts it back at this x.
    cameraX_ = s.camera->transform().position().x;
  }
  PlayerInformation* info = s.info;
  // Without the registry there are no launchers or walls to switch: the chase cannot run.
  if (!require(info, "PlayerInformation registry")) return;
  playerInformation = *info;
  BackG = info->BackGround;
  if (qv::GameObject* b = BackG.get()) backX_ = b->transform().position().x;
  Chara = info->Player;
  go = qv::engine().spawn(PakuPakuMan, PakuPakuMan.position, PakuPakuMan.rotation);
  switchArrows(*info);
  setActive(info->RightWall, false);
  setActive(info->LeftWall, false);
  setActive(info->ExLoad, true);
  if (auto* rb = go->getComponent<qv::Rigidbody2D>()) rb->setVelocity({chaserSpeed, 0});
  following_ = true;
  startRoutine(chase());
}

// After the frame's moves and tweens, so the view sits where the character ended up.
void PakupakuMan::lateUpdate() {
  if (following_) follow();
}

void PakupakuMan::follow() {
  qv::GameObject* c = Chara.get();
  if (!c) return;
  const float x = c->transform().position().x;
  // Only x is replaced, so the camera and the background each keep their own height and depth.
  for (const auto* o : {&camera, &BackG})
    if (qv::GameObject* p = o->get()) {
      glm::vec3 at = p->transform().position();
      at.x = x;
      p->transform().setPosition(at);
    }
}

qv::GameObject* PakupakuMan::character() const {
  const PlayerInformation* info = playerInformation.get();
  return info ? info->NowPlayer.get() : nullptr;
}

void PakupakuMan::switchArrows(PlayerInformation& info) {
  // Notes the enabled state before switching off, so a source that was already off stays off after
  // restore().
  auto off = [this](qv::Behaviour* b) {
    if (!b) return;
    switched_.push_back({qv::Ref<qv::Behaviour>(*b), b->enabled()});
    b->setEnabled(false);
  };
  for (auto* g : {&info.TopGenerator, &info.RightGenerator, &info.LeftGenerator}) off(g->get());
  // The run's other arrow sources fire at the fixed stage, which the view has left.
  qv::Engine& e = qv::engine();
  if (qv::GameObject* o = e.find(object::ForceFieldGenerator)) off(o->getComponent<ArrowGenerator>());
  if (qv::GameObject* o = e.find(object::SpecialArrowClock)) off(o->getComponent<SpecialArrowClock>());
}

bool PakupakuMan::inside() const {
  const qv::GameObject* c = character();
  // Without a character there is nobody to wait for, so chase() goes straight on to restore().
  if (!c) return true;
  const float x = c->transform().position().x;
  return x >= stageMinX && x <= stageMaxX;
}

qv::Routine PakupakuMan::chase() {
  co_await qv::wait(chaseTime);
  if (go) qv::engine().destroy(go.get());
  // The walls come back only round a character standing between them.
  for (float waited = 0; waited < returnTime && !inside(); waited += qv::Time::deltaTime())
    co_await qv::nextFrame();
  // The character can still be outside here if returnTime ran out; restore() then moves it in.
  restore();
  EndEvent();
}

void PakupakuMan::restore() {
  // Cleared first, or the next lateUpdate() would pull the view back to the target's x.
  following_ = false;
  if (qv::GameObject* c = character(); c && !inside()) {
    glm::vec3 p = c->transform().position();
    // With limits of -4 and 4, a character at x = 9 is set down at 4. This comes before the walls
    // return, so they do not shut it out.
    p.x = std::clamp(p.x, stageMinX, stageMaxX);
    c->transform().setPosition(p);
  }
  if (PlayerInformation* info = playerInformation.get()) {
    setActive(info->ExLoad, false);
    setActive(info->RightWall, true);
    setActive(info->LeftWall, true);
  }
  for (const Switched& w : switched_)
    if (qv::Behaviour* b = w.arrows.get()) b->setEnabled(w.wasEnabled);
  switched_.clear();
  for (auto [o, x] : {std::pair{&camera, cameraX_}, std::pair{&BackG, backX_}})
    if (qv::GameObject* p = o->get()) {
      glm::vec3 at = p->transform().position();
      at.x = x;
      p->transform().setPosition(at);
    }
}
