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
  qv::Ref<qv::UIText> ShowScore;
  qv::Ref<qv::UIText> BestScore;
  float BestScoreNum = 0;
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

  /// A float in its general text form: a whole score shows without decimals.
  static std::string scoreText(float v);

 private:
  void book();
};
