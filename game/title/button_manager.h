#pragma once
// The title menu: intro, logo pulse, the mascot's runs, the loadout page and
// its icon strip, how-to-play pages, credits, links, the reward dialog and the
// start button.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "game/run/scene_channel.h"
#include "game/title/title_names.h"

class SkillManager;

class ButtonManager : public qv::Behaviour, public LoadoutNumbers {
 public:
  int moveX = 0;  // anchored x the loadout page slides to when it opens
  int movex = 0;  // anchored x the main panel slides to meanwhile
  qv::Ref<qv::GameObject> Panel;
  qv::Ref<qv::GameObject> SkillPage;
  qv::Ref<SkillManager> skillManager;
  qv::Ref<qv::GameObject> Bar;
  qv::Ref<qv::GameObject> Title;
  qv::Ref<qv::GameObject> Bouningen;  // the mascot, in world space
  qv::Ref<qv::GameObject> AllSkill;
  std::vector<float> AllSkillPositionsX;  // the strip's local x per page
  qv::Ref<qv::GameObject> Skills, Abillitys;
  qv::Ref<qv::GameObject> HissatuwazaIcon, AbilityIcon;
  qv::Ref<qv::GameObject> StartB;
  qv::Ref<qv::GameObject> SideStartB;
  glm::vec2 BigSize{1.0f, 1.0f};  // scale of the pressed start button (scene value)
  qv::Ref<qv::AudioSource> StartSound;
  qv::Ref<qv::GameObject> credit;
  qv::Ref<qv::GameObject> asobikata, asobikata2, asobikata3, asobikata4;
  qv::Ref<qv::GameObject> points;
  qv::Ref<qv::AudioSource> movemenu;
  qv::Ref<qv::GameObject> RewardPanel;
  qv::Ref<qv::GameObject> Nob, yesb;
  qv::Ref<qv::GameObject> rewButton;
  qv::Ref<qv::AudioSource> nosound;

  void awake() override;
  void update() override;

  void StartButton();
  /// Starts a run of the side mode ("SideScene").
  void SideStartButton();
  /// Opens the practice scene with the loadout in force.
  void PracticeButton();
  void SkillButton();
  void Back();
  void Back2();
  void ChangeCancel();
  void MoveRightButton();
  void MoveLeftButton();
  void SkillOpen();
  void AbilityOpen();
  void ButtonClick();
  void OpenAsobikata();
  void OpenAsobikata2();
  void OpenAsobikata3();
  void OpenAsobikata4();
  void CloseAsobikata();
  void OpenCredit();
  void CloseCredit();
  void OpenAnketo();
  void OpenTwitter();
  void OpenYoutube();
  void ClickReward();
  void NoReward();
  void YesReward();
  void Nsizeup();
  void Ysizeup();
  void Nsizedown();
  void Ysizedown();
  /// Runs the mascot to world x over `time` seconds; isFlip faces it the other way.
  void CharaRun(float x, float time, bool isFlip);

  int pageNum() const { return PageNum; }
  /// The three web links: the settings key of each address and the address
  /// used when the settings file names none. The settings page of the run
  /// scene opens the same links.
  struct Link {
    const char* settingKey;
    const char* fallback;
  };
  static constexpr Link kSurvey{setting::survey, "https://quiver-game.example/survey"};
  static constexpr Link kSocial{setting::social, "https://quiver-game.example/social"};
  static constexpr Link kVideo{setting::video, "https://quiver-game.example/video"};
  static void openLink(const Link& link);

 private:
  void movePage(int step);
  void showList(bool abilities);
  static void setActive(const qv::Ref<qv::GameObject>& o, bool on);
  static void setScale(const qv::Ref<qv::GameObject>& o, glm::vec3 s);
  static void play(const qv::Ref<qv::AudioSource>& a);
  int PageNum = 0;
  float time = 0;
};
