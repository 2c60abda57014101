#pragma once
// One thunder object: every second it lets a bolt (`needle`) go from where it
// hangs. How long it hangs is its template's business.
#include "engine/core/component.h"
#include "engine/core/scene.h"

class Thunder : public qv::Behaviour {
 public:
  float delta = 0;
  int span = 1;  // whole seconds between bolts
  qv::Template needle;

  void update() override;
};
