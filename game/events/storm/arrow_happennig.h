#pragma once
// The volley: one launcher fires a burst of one arrow kind at once, then the
// event waits 8 s for the arrows to fly and ends.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class ArrowGenerator;

class ArrowHappennig : public EventRoot {
 public:
  /// Which launcher a volley goes through.
  enum class Source { None, EveGene, Top, Left, Right };
  struct Volley {
    Source source = Source::None;
    int count = 0;
  };

  static constexpr int kKinds = 5;  // the kinds drawn: Black to Yellow
  static constexpr int kSides = 3;  // the sides drawn: top, left, right
  // Arrows per volley: a black one is a dense row, a blue one a wide curtain.
  static constexpr int kBlackCount = 8, kBlueCount = 10, kOtherCount = 5;

  qv::Ref<ArrowGenerator> eveGene;  // the volley-only launcher a black volley from above uses
  qv::Ref<ArrowGenerator> arrow, arrowLeft, arrowRight;  // found by tag in start()
  qv::Ref<qv::GameObject> arrows;                        // documented field; nothing reads it
  bool isDebug = false;                                  // always fire kind debugNum from the top
  int debugNum = 0;
  int rlu = 0;         // the drawn side: 0 top, 1 left, 2 right
  int kind = 0;        // the drawn arrow kind
  float lifeTime = 8;  // seconds from the volley to the end of the event

  void start() override;
  /// The launcher and count for a kind and side: blue fires from the top only,
  /// a black volley from above goes through eveGene.
  static Volley volleyFor(int kind, int rlu);

 private:
  qv::Routine End();
};
