#pragma once
// The loadout page's controller, on the title object tagged "SkillManager":
// two taps equip an icon (the first enlarges it and shows its description),
// one slot per kind shows what is equipped, and the choice is kept in the
// save store and handed to the run through ButtonManager's two numbers.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/ui/ui_text.h"

class SkillIcons;

class SkillManager : public qv::Behaviour {
 public:
  enum SkillType { Hissatuwaza = 0, Ability = 1 };

  qv::Ref<qv::GameObject> skill1, skill2;  // the equipped icon objects
  qv::Ref<qv::GameObject> Waku1Skill, Waku2Skill;
  qv::Ref<qv::GameObject> Waku1, Waku2;
  qv::Ref<qv::GameObject> Panel;
  qv::Ref<qv::GameObject> SkillPanel;
  qv::Ref<qv::GameObject> SkillPage;
  std::vector<std::string> HissatuwazaSprites, AbilitySprites;  // slot pictures by icon index
  qv::Ref<qv::GameObject> ShowHissatuwaza, ShowAbility;         // the two slots
  std::vector<qv::Ref<qv::GameObject>> SkillButtons, AbilityButtons;
  qv::Ref<qv::GameObject> ChangeWord;
  int HissatuwazaClickedButtoNum = 999, AbilityClickedButtoNum = 999;
  // Each kind has its own descriptions: one shared array would give a move and
  // an ability with the same index the same text.
  std::vector<std::string> HissatuwazaSetumei, AbilitySetumei;          // description pictures
  std::vector<std::string> HissatuwazaSetumeiText, AbilitySetumeiText;  // and their words
  qv::Ref<qv::GameObject> Setumei;
  qv::Ref<qv::UIText> SetumeiText;
  int ChangeSkillIndex = 999, ChangeABilityIndex = 999;
  bool isChangeSkill = false;
  glm::vec2 OriginSize{1.0f, 1.0f};
  qv::Ref<qv::AudioSource> IconClick, EquipSound;
  qv::Ref<qv::GameObject> IconWindow;  // icons outside it (other pages) take no taps

  void start() override;
  void update() override;

  /// Called by an icon on every tap, after its count was raised.
  void SizeChange(SkillIcons& skillIcons, int skillType);
  /// Equips the tapped icon (its second tap).
  void Equip(SkillIcons& skillIcons);
  void MoveWaku(glm::vec2 aim1, glm::vec2 aim2, int size, float time);
  void SkillButton();
  /// Drops a pending change: the prompt, and the icons tapped once.
  void CancelChange();

  /// Copies the equipped numbers into ButtonManager for the run (999: none).
  void HandOver() const;
  /// The number an icon index stands for, per kind (999 for none).
  int equippedNumber(int skillType) const;

 private:
  struct Kind {
    std::vector<qv::Ref<qv::GameObject>>& buttons;
    std::vector<std::string>& sprites;
    qv::Ref<qv::GameObject>& slot;
    qv::Ref<qv::GameObject>& equipped;
    int& equippedIndex;
    int& lastTapped;
    std::vector<std::string>& setumei;
    std::vector<std::string>& setumeiText;
  };
  Kind kind(int skillType);
  void restoreSaved();
  void save() const;
  static SkillIcons* iconOf(const qv::Ref<qv::GameObject>& o);
  static void setScale(qv::GameObject* o, glm::vec2 s);
  static void setOpacity(qv::GameObject* o, float a);
  static void setMark(qv::GameObject* o, bool on);
};
