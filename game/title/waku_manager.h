#pragma once
// An icon frame of the shop (and an equipped slot of the loadout page).
#include <string>
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include "engine/ui/ui_image.h"

class ShopManager;

class WakuManager : public qv::Behaviour {
 public:
  int BackNum = 0;                 // background shown by this frame (frame i starts at i)
  qv::Ref<qv::UIImage> thumbnail;  // the small picture of background BackNum, if the frame has one
  bool isIn = false;               // loadout slot holds an icon
  int ClickedCount = 0;

  void awake() override;
  /// A tap on the frame (bound to its button in the scene).
  void OnClick();
  void ColorChange();
  void ColorBack();
  void ColorTransParent(float a);
  /// Shows the picture of background BackNum (sprite names from the shop's table).
  void ShowThumbnail(const std::string& sprite);

  qv::UIImage* image() const { return image_.get(); }

 private:
  void resolve();
  qv::Ref<ShopManager> shopManager_;
  qv::Ref<qv::UIImage> image_;
};
