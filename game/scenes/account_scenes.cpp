/*
 * Builds the two account screens, one for logging in or signing up and one for logging out. Both
 * start from the same camera, backdrop and titled panel, add a line for the current user, and end
 * with a button row whose first entry loads the title. Each builder creates its screen component
 * before the buttons, since their callbacks are bound to it, then hands the created widgets back
 * to that component.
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

struct AccountValues {
  glm::vec2 panelSize{1300, 900};
  // With rows centred at 90 and -30, a height of 96 puts the name field between 42 and 138 and the
  // password field between -78 and 18. That leaves 24 units between them, so a taller field needs
  // the rows moved as well.
  glm::vec2 fieldSize{760, 96};
  float fieldFont = 44;
  int nameLimit = 32;       // the server's limit on user names, in characters
  int passwordLimit = 128;  // and on passwords
  const char* backdrop = "bg_00";
  // Rows from the panel's centre, y up: the user line under the header, the
  // two fields, the answer, then the buttons along the frame's foot.
  float userLineY = 190, nameY = 90, passwordY = -30, answerY = -150;
  float captionWidth = 260;
};

// Returns the panel rather than the canvas, so callers place their widgets relative to the panel's
// centre.
GameObject& backdropAndPanel(Scene& scene, const AccountValues& v, const std::string& heading) {
  fittedCamera(scene, "Main Camera", true);
  GameObject& back = scene.create("AccountBack");
  auto& look = back.addComponent<SpriteRenderer>();
  look.sprite = v.backdrop;
  look.size = {19.2f, 10.8f};
  look.sortingOrder = -100;
  GameObject& ui = canvas(scene, "Canvas");
  return dialog(ui, "AccountPanel", heading, v.panelSize);
}

// The label starts empty and is handed to a getCurrentUser component on an object of its own,
// outside the panel.
void currentUserLine(Scene& scene, GameObject& panel, const AccountValues& v) {
  UIText& text = label(panel, "CurrentUser_Text", "", kCentre, {0, v.userLineY}, 36, {1100, 56});
  text.color = kInk;
  GameObject& o = scene.create("getCurrentUser");
  o.addComponent<getCurrentUser>().CurrentUser_Text = text;
}

// A caption left of its field, both inside the panel's frame.
UIInputField& field(GameObject& panel, const AccountValues& v, const std::string& name,
                    const std::string& caption, float y, int limit) {
  // Positions are centres, hence the half widths: the 260 wide caption sits 130 in from the body's
  // left edge, and the 760 wide field 380 in from its right edge, so both end flush with the
  // frame's body.
  const PanelBody body = panelBody(v.panelSize);
  label(panel, name + "Caption", caption, kCentre, {body.left + v.captionWidth / 2, y}, 38,
        {v.captionWidth, 80})
      .color = kInk;
  auto& f = rect(panel, name, kCentre, {body.right - v.fieldSize.x / 2, y}, v.fieldSize)
                .addComponent<UIInputField>();
  f.fontSize = v.fieldFont;
  f.characterLimit = limit;
  return f;
}

// The callback captures nothing, so the same entry serves both screens and depends on no object of
// either scene.
RowButton backToTitle() {
  return {"BackB", "もどる", [] { engine().load(scene::StartScene); }};
}

}  // namespace

void buildLoginsigninScene(Scene& scene) {
  const AccountValues v;
  GameObject& panel = backdropAndPanel(scene, v, "ログイン・新規登録");
  currentUserLine(scene, panel, v);
  UIInputField& name = field(panel, v, "UserName", "ユーザー名", v.nameY, v.nameLimit);
  name.placeholder = "ユーザー名を入力";
  UIInputField& password = field(panel, v, "PassWord", "パスワード", v.passwordY, v.passwordLimit);
  password.placeholder = "パスワードを入力";
  password.password = true;
  // The answer, or why nothing was sent; long server messages wrap in the box.
  UIText& debug = label(panel, "Debug_Text", "", kCentre, {0, v.answerY}, 32, {1100, 100});
  debug.color = kInk;

  GameObject& o = scene.create("Loginsignin");
  auto& screen = o.addComponent<Loginsignin>();
  screen.UserName = name;
  screen.PassWord = password;
  screen.Debug_Text = debug;
  // The result follows the order of this list: 0 is back, 1 sign-up, 2 login. Reordering the
  // entries means changing the indices below, or the screen would hold the wrong buttons.
  const auto row = buttonRow(panel, v.panelSize,
                             {backToTitle(),
                              {"SigninB", "新規登録", call(screen, &Loginsignin::Signin)},
                              {"LoginB", "ログイン", call(screen, &Loginsignin::Login)}});
  screen.SigninB = *row[1];
  screen.LoginB = *row[2];
}

void buildLogOutScene(Scene& scene) {
  const AccountValues v;
  GameObject& panel = backdropAndPanel(scene, v, "アカウント");
  currentUserLine(scene, panel, v);
  GameObject& o = scene.create("LogOut");
  auto& screen = o.addComponent<Logout>();
  // Logging out stands alone in the middle of the panel, apart from the foot row, which here holds
  // just the way back.
  screen.LogoutB = button(panel, "LogoutB", "btn_wide", "ログアウト", kCentre, {0, -20}, {440, 130},
                          call(screen, &Logout::Logout_user));
  buttonRow(panel, v.panelSize, {backToTitle()});
}

}  // namespace scenes
