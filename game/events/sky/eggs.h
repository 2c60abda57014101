#pragma once
// The crows: six to eight crows fly in one after the other, each to one of three
// spots, open their claws and drop an egg there (one drop in ten a present).
#include <array>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/feedback_set.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class Eggs : public EventRoot {
 public:
  enum class ScoreItem { up1 = 0, up5 = 1, up10 = 2, up30 = 3, up50 = 4, up100 = 5 };

  std::array<float, 3> aim{};  // x a crow flies to, per route
  std::array<int, 3> time{};   // seconds of flight, per route
  int tamagoCount = 0;         // tamagoCount + 1 crows fly
  int a = 0;                   // route of the current crow
  qv::Template karas;          // a crow; its first two children open at the drop
  qv::Template Yegg;           // the egg
  qv::Template bal;            // the present
  qv::Ref<qv::FeedbackSet> tamago;
  qv::Ref<qv::GameObject> go1, go;
  int thisScore = 30;
  ScoreItem scoreItem = ScoreItem::up30;

  /// Crows flown and presents dropped so far.
  int crowsFlown() const { return crows_; }
  int presentsDropped() const { return presents_; }

  void start() override;

 private:
  qv::Routine Flight();
  int crows_ = 0, presents_ = 0;
};
