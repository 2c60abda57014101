#pragma once
// Books a finished run when the title scene is created: longest run, near-miss
// total, play count, money and best score, all in the device save store.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"

class MoneyManager;

class GameOverManager : public qv::Behaviour {
 public:
  qv::Ref<qv::UIText> ShowScore;  // documented field; nothing reads it (the booking leaves it alone)
  qv::Ref<qv::UIText> BestScore;
  float BestScoreNum = 0;
  qv::Ref<qv::UIText> SideBestScore;  // the side mode's best, shown by its start button
  float SideBestScoreNum = 0;
  int playnum = 0;
  int kamikaihiNum = 0;
  int playTime = 0;
  qv::Ref<qv::GameObject> MainCamera, GameOverCamera;
  qv::Ref<MoneyManager> moneyManager;

  void awake() override;

  float GetBestScore() const { return BestScoreNum; }
  int GetPlayNum() const { return playnum; }
  int GetKamikaihiNum() const { return kamikaihiNum; }
  int GetPlayTime() const { return playTime; }
  void HomeButton();
  void ShowReview() {}

  /// A score's text: a whole number prints whole however large ("12345678",
  /// never "1.234568e+07"); a fraction keeps its general form.
  static std::string scoreText(float v);

 private:
  void book();
  void showBest();
  float bestFont_ = 0;  // the label's own size, before any shrinking
};
