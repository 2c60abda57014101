#pragma once
// The rare punching fist: it comes down until it meets the ground and then
// counts as ground itself; a character that walks into it while it rests there
// is thrown into a big jump. It leaves after 50 s and never ends the event sequence.
#include "engine/core/ref.h"
#include "engine/present/animator.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class CharactorController;

class Panch : public EventRoot {
 public:
  qv::Ref<qv::Animator> animator;  // "isPush" and "isBack" drive the fist (PanchMotion)
  bool isPush = false, isBack = false;
  bool isPress = false;  // a punch is under way
  bool isfirst = true;   // not on the ground since it last left it
  qv::Ref<CharactorController> charactorController;
  float span = 50;  // seconds the fist stays
  float delta = 0;
  qv::Ref<qv::AudioSource> audios, audios2;  // the punch: a thump and a spring

  void start() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;
  void onTriggerStay(qv::Collider2D& other) override;
  void onTriggerExit(qv::Collider2D& other) override;

 private:
  qv::Routine punch();
};
