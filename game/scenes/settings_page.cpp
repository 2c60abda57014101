#include "game/scenes/settings_page.h"

#include "game/online/account_entry.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/ui_build.h"
#include "game/title/settings_menu.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

struct SettingsValues {
  // Between the plates at the top and the menu bar at the bottom of the title.
  glm::vec2 size{1500, 760};
  glm::vec2 at{0, -5};
  float firstRow = 165;  // the four option rows on the left half, top to bottom
  float rowStep = -110;
  float captionX = -480;  // row caption
  float controlX = -60;   // level and toggle controls
  float linkX = 390;      // the links stand in a column on the right half
  float linkStep = -110;  // one free place below them for another entry
  glm::vec2 linkSize{480, 100};
  glm::vec2 stepSize{100, 100};
  glm::vec2 toggleSize{240, 100};
  float closeFromBottom = 40;
};

void row(GameObject& page, const SettingsValues& v, int i, const std::string& name, const char* caption) {
  UIText& t = label(page, name + "Caption", caption, kCentre, {v.captionX, v.firstRow + v.rowStep * i}, 40,
                    {320, 80});
  t.color = kInk;
  t.align = UIText::Align::Left;
}

}  // namespace

SettingsMenu& buildSettingsPage(GameObject& canvas, SettingsPlace place) {
  const SettingsValues v;
  // The page is modal: its shade keeps the menu under it from being pressed.
  GameObject& root = modalShade(canvas, kSettingsPage, kShade);
  auto& menu = root.addComponent<SettingsMenu>();
  menu.Page = root;
  menu.tapSound = soundSource(root, "SettingsTap", "tap");
  GameObject& page = image(root, "SettingsWindow", "panel", kCentre, v.at, v.size).gameObject();
  panelHeading(page, "SettingsHeading", "せってい", v.size);

  // Levels: − value +.
  struct Level {
    const char* name;
    const char* caption;
    void (SettingsMenu::*down)();
    void (SettingsMenu::*up)();
    Ref<UIText>* text;
  };
  const Level levels[] = {
      {"Music", "おんがく", &SettingsMenu::MusicDown, &SettingsMenu::MusicUp, &menu.musicText},
      {"Sound", "こうかおん", &SettingsMenu::SoundDown, &SettingsMenu::SoundUp, &menu.soundText}};
  for (int i = 0; i < 2; ++i) {
    const Level& l = levels[i];
    const float y = v.firstRow + v.rowStep * i;
    row(page, v, i, l.name, l.caption);
    button(page, std::string(l.name) + "DownB", "btn_left", "", kCentre, {v.controlX - 130, y}, v.stepSize,
           call(menu, l.down));
    UIText& value = label(page, std::string(l.name) + "Value", "", kCentre, {v.controlX, y}, 48, {140, 80});
    value.color = kInk;
    *l.text = value;
    button(page, std::string(l.name) + "UpB", "btn_right", "", kCentre, {v.controlX + 130, y}, v.stepSize,
           call(menu, l.up));
  }
  // Switches: a button whose caption is the state in force.
  row(page, v, 2, "Shake", "がめんのゆれ");
  UIButton& shake =
      button(page, "ShakeB", "btn_wide", "オン", kCentre, {v.controlX, v.firstRow + v.rowStep * 2},
             v.toggleSize, call(menu, &SettingsMenu::ToggleShake));
  menu.shakeText = shake.gameObject().transform().find("ShakeBLabel")->gameObject().getComponent<UIText>();
  row(page, v, 3, "Fullscreen", "フルスクリーン");
  UIButton& full =
      button(page, "FullscreenB", "btn_wide", "オフ", kCentre, {v.controlX, v.firstRow + v.rowStep * 3},
             v.toggleSize, call(menu, &SettingsMenu::ToggleFullscreen));
  menu.fullscreenText =
      full.gameObject().transform().find("FullscreenBLabel")->gameObject().getComponent<UIText>();

  // The three links, with room below them for one more entry.
  button(page, "AnketoB", "btn_wide", "アンケート", kCentre, {v.linkX, v.firstRow}, v.linkSize,
         call(menu, &SettingsMenu::OpenAnketo));
  button(page, "TwitterB", "btn_wide", "SNS", kCentre, {v.linkX, v.firstRow + v.linkStep}, v.linkSize,
         call(menu, &SettingsMenu::OpenTwitter));
  button(page, "YoutubeB", "btn_wide", "動画チャンネル", kCentre, {v.linkX, v.firstRow + 2 * v.linkStep},
         v.linkSize, call(menu, &SettingsMenu::OpenYoutube));
  // The account screens (log in / sign up, or log out) in the free place.
  if (place == SettingsPlace::Title)
    button(page, "AccountB", "btn_wide", "アカウント", kCentre, {v.linkX, v.firstRow + 3 * v.linkStep},
           v.linkSize, online::openAccountScene);

  button(page, "SettingsClose", "btn_wide", "とじる", kBottom, {0, v.closeFromBottom}, {360, 100},
         call(menu, &SettingsMenu::CloseSettings))
      .keys = kCloseKeys;
  root.setActive(false);
  return menu;
}

}  // namespace scenes
