#pragma once
// Draws the interface over the world: images (sprite, colour, fill), sprite
// renderers on a canvas, texts and rich texts from cached textures, input
// fields with their IME composition, and scroll views clipped to their viewport.
// Elements draw in hierarchy order; a pressed button's local scale shows.
#include <SDL.h>

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

#include "engine/sdl/quad_batch.h"
#include "engine/ui/text_fit.h"

namespace qv {
class Engine;
class GameObject;
struct ScreenRect;
}  // namespace qv

namespace qv::sdl {

class SpriteStore;
class TextCache;

class UiRenderer {
 public:
  UiRenderer(SDL_Renderer* r, SpriteStore& sprites, TextCache& text)
      : renderer_(r), sprites_(sprites), text_(text), batch_(r) {}
  void draw(Engine& engine);
  /// Reference-pixel size of an element without a RectTransform: its sprite's design size.
  glm::vec2 nativeSize(const GameObject& o);

 private:
  void drawImage(const ScreenRect& r, const std::string& sprite, glm::vec4 color, float fill, int method,
                 bool preserveAspect, bool flipX, bool flipY);
  void drawText(const ScreenRect& r, const GameObject& o, const std::string& text, float fontSize,
                glm::vec4 color, bool rich, int align, float scale, bool wrap = true);
  // Lines and size of a plain label in its box; kept, since the fit measures
  // the text at several sizes.
  const FittedText& fitted(const std::string& text, float px, glm::vec2 box, bool wrap);
  void clipFor(const GameObject& o);

  SDL_Renderer* renderer_;
  SpriteStore& sprites_;
  TextCache& text_;
  QuadBatch batch_;
  bool clipped_ = false;  // the clip rectangle set now
  SDL_Rect clip_{0, 0, 0, 0};
  double now_ = 0;
  std::unordered_map<std::string, FittedText> fits_;
};

}  // namespace qv::sdl
