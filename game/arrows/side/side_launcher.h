#pragma once
// The side launchers: each fires a uniformly drawn template from its table after
// a pause of whole seconds, always at the same x and at a whole-number height
// from -2 to 3. No schedule, no weights; volleys only on request.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class SideArrowLauncher : public qv::Behaviour {
 public:
  float span = 1;                    // the current pause, seconds
  float delta = 0;                   // launch clock, seconds
  int RangeMin = -2, RangeMax = 4;   // set before every height draw (upper excluded)
  int pxy = 0;                       // the height drawn last
  float arrowStartPosX = 0;          // x of every launched arrow
  std::vector<qv::Template> Arrows;  // the launcher's table
  int number = 0;                    // the table index drawn last
  qv::Ref<qv::GameObject> go;        // the last launched arrow
  int spanMin = 0, spanMax = 0;      // bounds of the pause draw, whole seconds (upper excluded)

  void update() override;
  /// False (and a log line naming `name`) when the table is empty or spanMax <= spanMin.
  bool validate(const char* name) const;

 protected:
  /// a copies of Arrows[c], each at a height drawn anew.
  void many(int a, int c);

 private:
  qv::GameObject& launch(int index);
};

class ArrowGeneratorLeft : public SideArrowLauncher {
 public:
  void ArrowLMany(int a, int c) { many(a, c); }
};

class ArrowGeneratorRight : public SideArrowLauncher {
 public:
  float arrowStartPosY = 0;  // read by nothing
  void ArrowRMany(int a, int c) { many(a, c); }
};
