/*
 * Sweeps a trigger area along a fixed path and lifts the character while it is inside. The trigger
 * callbacks only switch isChara, and fixedUpdate() applies the force, so the lift follows the
 * physics step and not the frame rate. The sequence built in start() also ends the event.
 */
#include "game/events/stage/taihooon.h"

#include "engine/physics/collider_2d.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/events/stage/camera_shake.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"

std::vector<glm::vec3> Taihooon::sweep() {
  return {{-3, 0.5f, 0}, {5, 0.5f, 0},  {-3, 0.5f, 0}, {5, 0.5f, 0},
          {7, 0.5f, 0},  {-4, 0.5f, 0}, {2, 0.5f, 0},  {-8, 0.5f, 0}};
}

void Taihooon::start() {
  const Shared s = lookUp();
  if (s.stage) stage = *s.stage;
  if (s.info)
    if (qv::GameObject* p = s.info->NowPlayer.get())
      if (auto* b = p->getComponent<qv::Rigidbody2D>()) Character = *b;
  stagefx::shakeCamera(s.camera, kSeconds, 0.07f, false);
  if (qv::GameObject* st = stage.get()) qv::Tweens::punchPosition(*st, {0.2f, 0, 0}, 10, 10, 1);
  qv::GameObject& self = gameObject();
  // Path and scale shake both last kSeconds and run together, so EndEvent() comes after 22 s. A
  // different length for either one would move the end of the event.
  sequence = qv::Tweens::sequence(self)
                 .append(qv::Tweens::path(self, sweep(), kSeconds))
                 .join(qv::Tweens::shakeScale(self, kSeconds, 0.2f, 10, 90, false))
                 .appendCallback([this] { EndEvent(); });
  if (auto* a = audioSource2.get()) a->play();
}

void Taihooon::update() {
  // The flag c latches, so the roar is stopped once and not on every frame after game over.
  if (c || !WorldManager::isGameOver) return;
  c = true;
  if (auto* a = audioSource2.get()) a->stop();
}

void Taihooon::fixedUpdate() {
  if (!isChara) return;
  // Adds the force on each physics step, so the lift builds up for as long as the character stays
  // inside.
  if (auto* b = Character.get()) b->addForce({0.0f, Power});
}

void Taihooon::onTriggerEnter(qv::Collider2D& other) {
  if (!other.gameObject().compareTag(tag::Character)) return;
  if (auto* a = audioSource.get()) a->play();
  isChara = true;
}

void Taihooon::onTriggerExit(qv::Collider2D& other) {
  if (!other.gameObject().compareTag(tag::Character)) return;
  if (auto* a = audioSource.get()) a->play();
  isChara = false;
}
