/*
 * Sends out a fixed number of cars from a frame clock and ends the event a set time after the last
 * one. Each car drives itself with tweens and destroys itself on arrival. The manager keeps no
 * hold on them, so a drive longer than the end wait would outlast the event's end.
 */
#include "game/events/ground/car_manager.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"

void CarManager::update() {
  time += qv::Time::deltaTime();
  if (time > span && CarNum < kCars) {
    qv::GameObject& c = qv::engine().spawn(car, {StartPos.x, StartPos.y, 0});
    i = qv::engine().random().range(0, kCars);
    if (auto* r = c.getComponentInChildren<qv::SpriteRenderer>()) r->color = kColors[static_cast<size_t>(i)];
    ++CarNum;
    time = 0;
  }
  // CarNum stays at kCars from here on; without ending_ a further end() would start each frame.
  if (CarNum == kCars && !ending_) {
    ending_ = true;
    startRoutine(end());
  }
}

qv::Routine CarManager::end() {
  co_await qv::wait(kEndWait);
  EndEvent();
}

void Car::start() {
  qv::GameObject* self = &gameObject();
  qv::Tweens::punchPosition(*self, {0, 0.05f, 0}, time, 10, 1);
  qv::Tweens::moveX(*self, aimX, time).setEase(qv::Ease::InOutSine).onComplete([self] {
    // The bobbing runs as long as the drive, so the object's tweens are stopped before the object
    // goes.
    qv::TweenSystem::current().kill(*self);
    qv::engine().destroy(self);
  });
}
