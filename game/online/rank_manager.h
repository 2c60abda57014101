#pragma once
// The records and the way to the ranking board. On the title (isRankBord off)
// RankOpen() slides the menu away, runs the mascot aside and opens the board
// with the best score; in the board's scene (on) it fills the records panel
// from the title's GameOverManager and slides the panel in.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/ui/ui_text.h"

class GameOverManager;
class ButtonManager;

class RankManager : public qv::Behaviour {
 public:
  qv::Ref<GameOverManager> gameOverManager;
  qv::Ref<qv::GameObject> Titles;
  qv::Ref<qv::GameObject> ranks;
  qv::Ref<ButtonManager> buttonManager;
  int movex = 0;
  bool isRankBord = false;
  qv::Ref<qv::GameObject> pointText;
  qv::Ref<qv::AudioSource> movemenu;
  qv::Ref<qv::UIText> text;
  qv::Ref<qv::UIText> playNum;
  qv::Ref<qv::UIText> kamikaihiNum;
  qv::Ref<qv::UIText> LongTime;

  void start() override;
  void RankOpen();
};
