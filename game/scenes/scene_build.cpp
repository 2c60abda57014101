/*
 * Each builder creates an object, adds its component, fills in the fields and returns a reference,
 * so the caller can go on wiring the result.
 */
#include "game/scenes/scene_build.h"

#include "engine/core/scene.h"
#include "engine/present/camera.h"
#include "game/run/camera_size.h"
#include "game/run/run_names.h"
#include "game/scenes/stage_layout.h"

using namespace qv;

namespace scenes {

FeedbackSet& feedbackSet(GameObject& parent, const std::string& name, std::vector<std::string> sounds,
                         ShakeSpec shake, FlashSpec flash, bool unscaled) {
  auto& f = parent.createChild(name).addComponent<FeedbackSet>();
  // The list arrives by value, so moving it here spares a second copy.
  f.sounds = std::move(sounds);
  f.shake = shake;
  f.flash = flash;
  f.ignoreTimeScale = unscaled;
  return f;
}

AudioSource& soundSource(GameObject& parent, const std::string& name, const std::string& clip, bool loop) {
  auto& a = parent.createChild(name).addComponent<AudioSource>();
  a.clip = clip;
  a.loop = loop;
  return a;
}

GameObject& fittedCamera(Scene& scene, const std::string& name, bool active) {
  GameObject& cam = scene.create(name);
  // Tag and active state follow the same flag, but only at build time: a camera built inactive
  // starts without the MainCamera tag, and nothing here adds it on a later switch.
  cam.setTag(active ? tag::MainCamera : GameObject::kUntagged);
  cam.transform().setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
  auto& fit = cam.addComponent<CameraSize>();
  fit._baseWidth = stage::kViewPixels.x;
  fit._baseHeight = stage::kViewPixels.y;
  fit._pixelPerUnit = stage::kPixelsPerUnit;
  fit._baseType = CameraSize::BaseType::Both;
  fit._isAlwaysUpdate = true;
  cam.setActive(active);
  return cam;
}

}  // namespace scenes
