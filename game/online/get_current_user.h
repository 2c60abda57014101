#pragma once
// Shows the logged-in user in a text, refreshed every frame; the log keeps the
// line in its original form whenever it changes.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"

class getCurrentUser : public qv::Behaviour {
 public:
  qv::Ref<qv::UIText> CurrentUser_Text;
  void update() override;

 private:
  std::optional<std::string> currentUser;
  std::string logged_;  // the last line written to the log
};
