/*
 * Builds the log-in and sign-up scene and the log-out scene from shared pieces. Each builder makes
 * the backdrop and panel first, because the user line, fields and buttons are all created as parts
 * of that panel. The account logic sits in components on scene objects of their own, and the
 * buttons call into them.
 */
#include "game/scenes/account_scenes.h"

#include "engine/core/engine.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/ui_input_field.h"
#include "game/online/get_current_user.h"
#include "game/online/loginsignin.h"
#include "game/online/logout.h"
#include "game/run/run_names.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/ui_build.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

// Layout and limits for both scenes; the field sizes and limits matter to the log-in scene alone,
// as log-out has no input fields.
struct AccountValues {
  glm::vec2 panelSize{1300, 900};
  glm::vec2 fieldSize{760, 96};
  float fieldFont = 44;
  int nameLimit = 32;       // the server's limit on user names, in characters
  int passwordLimit = 128;  // and on passwords
  const char* backdrop = "bg_00";
};

// Returns the panel rather than the canvas, so callers place their widgets relative to the panel.
GameObject& backdropAndPanel(Scene& scene, const AccountValues& v, const std::string& heading) {
  fittedCamera(scene, "Main Camera", true);
  GameObject& back = scene.create("AccountBack");
  auto& look = back.addComponent<SpriteRenderer>();
  look.sprite = v.backdrop;
  look.size = {19.2f, 10.8f};
  look.sortingOrder = -100;
  GameObject& ui = canvas(scene, "Canvas");
  GameObject& panel = image(ui, "AccountPanel", "panel", kCentre, {0, 0}, v.panelSize).gameObject();
  label(panel, "AccountHeading", heading, kTop, {0, -80}, 56, {1100, 90}).color = kInk;
  return panel;
}

// The text starts empty and is handed to a getCurrentUser component on a separate object.
void currentUserLine(Scene& scene, GameObject& panel) {
  UIText& text = label(panel, "CurrentUser_Text", "", kTop, {0, -200}, 36, {1100, 60});
  text.color = kInk;
  GameObject& o = scene.create("getCurrentUser");
  o.addComponent<getCurrentUser>().CurrentUser_Text = text;
}

// Puts the caption left of its box on one row: a 760-wide box centred at 90 starts at -290, and
// the 260-wide caption centred at -520 ends at -390, leaving 100 between them.
UIInputField& field(GameObject& panel, const AccountValues& v, const std::string& name,
                    const std::string& caption, float y, int limit) {
  label(panel, name + "Caption", caption, kCentre, {-520, y}, 38, {260, 80}).color = kInk;
  auto& f = rect(panel, name, kCentre, {90, y}, v.fieldSize).addComponent<UIInputField>();
  f.fontSize = v.fieldFont;
  f.characterLimit = limit;
  return f;
}

// The callback captures nothing and asks for the engine when tapped, so it holds no reference into
// this scene.
void backToTitle(GameObject& panel) {
  button(panel, "BackB", "btn_wide", "もどる", kBottomLeft, {60, 50}, {320, 110},
         [] { engine().load(scene::StartScene); });
}

}  // namespace

void buildLoginsigninScene(Scene& scene) {
  const AccountValues v;
  GameObject& panel = backdropAndPanel(scene, v, "ログイン・新規登録");
  currentUserLine(scene, panel);
  // The rows are 130 apart, so boxes 96 high leave a gap of 34.
  UIInputField& name = field(panel, v, "UserName", "ユーザー名", 115, v.nameLimit);
  name.placeholder = "ユーザー名を入力";
  UIInputField& password = field(panel, v, "PassWord", "パスワード", -15, v.passwordLimit);
  password.placeholder = "パスワードを入力";
  password.password = true;
  UIText& debug = label(panel, "Debug_Text", "", kCentre, {0, -135}, 32, {1200, 110});
  debug.color = kInk;

  // Made after the widgets it refers to and before the buttons that call it.
  GameObject& o = scene.create("Loginsignin");
  auto& screen = o.addComponent<Loginsignin>();
  screen.UserName = name;
  screen.PassWord = password;
  screen.Debug_Text = debug;
  button(panel, "LoginB", "btn_wide", "ログイン", kBottomRight, {-60, 50}, {360, 110},
         call(screen, &Loginsignin::Login));
  button(panel, "SigninB", "btn_wide", "新規登録", kBottom, {0, 50}, {360, 110},
         call(screen, &Loginsignin::Signin));
  backToTitle(panel);
}

void buildLogOutScene(Scene& scene) {
  const AccountValues v;
  GameObject& panel = backdropAndPanel(scene, v, "アカウント");
  currentUserLine(scene, panel);
  GameObject& o = scene.create("LogOut");
  auto& screen = o.addComponent<Logout>();
  button(panel, "LogoutB", "btn_wide", "ログアウト", kCentre, {0, -20}, {440, 130},
         call(screen, &Logout::Logout_user));
  backToTitle(panel);
}

}  // namespace scenes
