#pragma once
// The score clock: one point and one second of run time per `count` seconds of
// game time survived.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"

class IntarAdManager;

class TimeCount : public qv::Behaviour {
 public:
  qv::Ref<qv::UIText> timerText;
  float time = 0;
  int count = 0;  // tick period in seconds (scene value)
  qv::Ref<IntarAdManager> intarAdManager;

  void awake() override;
  void update() override;
};
