#include "game/scenes/run_pause.h"

#include "engine/ui/rect_transform.h"
#include "game/run/hp_manager.h"
#include "game/run/pause_manager.h"
#include "game/run/run_names.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/settings_page.h"
#include "game/scenes/ui_build.h"
#include "game/title/settings_menu.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

struct PauseValues {
  // Top right, clear of the hearts (top left), the score (top centre) and the
  // four buttons along the bottom.
  glm::vec2 buttonAt{-90, -80};
  float buttonSize = 120;
  std::vector<std::string> keys{"P", "Escape", "PadStart"};
  std::vector<std::string> resumeKeys{"PadA", "Return"};
  glm::vec4 shade{0.05f, 0.06f, 0.12f, 0.55f};
  glm::vec4 countShade{0.05f, 0.06f, 0.12f, 0.3f};
  glm::vec2 panelSize{900, 760};
  float countIn = 3;  // seconds of 3, 2, 1 before play goes on
};

}  // namespace

void addPause(Scene& scene) {
  const PauseValues v;
  GameObject& ui = canvas(scene, "PauseCanvas", 20);  // over the HUD and the results panel
  GameObject& managerObj = scene.create("PauseManager");
  auto& pm = managerObj.addComponent<PauseManager>();
  pm.countInSeconds = v.countIn;
  for (const auto& o : scene.objects()) {
    if (auto* hp = o->getComponent<HPmanager>()) pm.hpManager = *hp;
    // Every control of the run's canvas: both groups of four and the touch area.
    if (o->name() == "Canvas") {
      std::function<void(Transform&)> collect = [&](Transform& t) {
        if (auto* b = t.gameObject().getComponent<UIButton>()) pm.controls.emplace_back(*b);
        for (Transform* child : t.children()) collect(*child);
      };
      collect(o->transform());
    }
  }

  UIButton& pauseB = button(ui, kPauseButton, "btn_pause", "", kTopRight, v.buttonAt,
                            {v.buttonSize, v.buttonSize}, call(pm, &PauseManager::PauseButton));
  pauseB.keys = v.keys;
  pm.PauseB = pauseB.gameObject();
  // The anchor is the pivot too: centre the round button on its spot.
  pauseB.gameObject().getComponent<RectTransform>()->pivot = {0.5f, 0.5f};

  // The panel: a shade over the whole screen that also catches every touch,
  // so nothing of the run under it can be pressed.
  GameObject& shade = modalShade(ui, "PauseShade", v.shade);
  GameObject& panel = image(shade, "PausePanel", "panel", kCentre, {0, 0}, v.panelSize).gameObject();
  panelHeading(panel, "PauseHeading", "ポーズ", v.panelSize);
  // A controller's A (and Enter) resumes: the jump button it holds in play is out of play now.
  button(panel, kResumeButton, "btn_wide", "つづける", kCentre, {0, 140}, {480, 120},
         call(pm, &PauseManager::Resume))
      .keys = v.resumeKeys;
  button(panel, kPauseSettingsButton, "btn_wide", "せってい", kCentre, {0, 0}, {480, 120},
         call(pm, &PauseManager::OpenSettings));
  button(panel, kPauseToTitleButton, "btn_wide", "タイトルへ", kCentre, {0, -140}, {480, 120},
         call(pm, &PauseManager::ToTitle));
  UIText& note = label(panel, "PauseNote", "タイトルへ もどると、ここまでのスコアが記録されます", kCentre,
                       {0, -255}, 28, {820, 50});
  note.color = kInk;
  pm.PausePanel = shade;
  shade.setActive(false);

  // The count-in: a big number in the middle of the frozen run, under a light
  // shade that says play has not begun (and catches touches meanwhile).
  GameObject& count = modalShade(ui, "CountInShade", v.countShade);
  GameObject& number = rect(count, "CountIn", kCentre, {0, 40}, {400, 300});
  auto& countText = number.addComponent<UIText>();
  countText.fontSize = 220;
  pm.CountIn = count;
  pm.countText = countText;
  pm.countSound = soundSource(managerObj, "CountSound", "tap");
  count.setActive(false);

  // The settings page opens over the panel.
  pm.settings = buildSettingsPage(ui);
}

}  // namespace scenes
