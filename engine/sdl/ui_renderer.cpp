/*
 * Walks the engine's objects once per draw and paints those that belong to the interface. Each
 * object's rectangle comes from the layout code, its clip from the nearest scroll view above it,
 * and its pictures, field and text go in that order into one quad batch. Whatever bypasses the
 * batch or changes the clip must flush it first, or queued quads would be drawn late or under the
 * wrong clip. Text is fitted to its box, then placed run by run from cached textures.
 */
#include "engine/sdl/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/present/camera.h"
#include "engine/present/sprite_renderer.h"
#include "engine/sdl/quad_batch.h"
#include "engine/sdl/sprite_store.h"
#include "engine/sdl/text_cache.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"

namespace qv::sdl {
namespace {

// Corners of a screen rectangle rotated about its pivot: bottom-left first.
void corners(const ScreenRect& r, glm::vec2 out[4]) {
  const glm::vec2 c[4] = {{r.min.x, r.max.y}, {r.max.x, r.max.y}, {r.max.x, r.min.y}, {r.min.x, r.min.y}};
  // Negating the angle makes a positive rotation turn counter-clockwise on screen: at 90 degrees
  // an offset of (1, 0) becomes (0, -1), which points up.
  const float a = -glm::radians(r.rotation);  // screen y runs down
  const float ca = std::cos(a), sa = std::sin(a);
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 d = c[i] - r.pivot;
    out[i] = r.pivot + glm::vec2(d.x * ca - d.y * sa, d.x * sa + d.y * ca);
  }
}

// A button that cannot be pressed: greyed and faded, so it does not read as tappable.
glm::vec4 dimmed(glm::vec4 c) {
  // Opaque white ends as 0.8 grey with alpha 0.55; pure red keeps a hint of its hue, at about
  // (0.43, 0.19, 0.19).
  const float grey = (c.r + c.g + c.b) / 3;
  return {glm::mix(glm::vec3(c), glm::vec3(grey), 0.7f) * 0.8f, c.a * 0.55f};
}

// A sprite renderer counts only when it sits under a canvas.
bool isUi(const GameObject& o) {
  return o.getComponent<UIImage>() || o.getComponent<UIText>() || o.getComponent<UIInputField>() ||
         (o.getComponent<SpriteRenderer>() && RectLayout::canvasOf(o));
}

}  // namespace

// The first match wins: image, then sprite renderer, then input field. A field with font size 40
// gets 600 by 72, and an object with only text gets zero.
glm::vec2 UiRenderer::nativeSize(const GameObject& o) {
  if (auto* img = o.getComponent<UIImage>(); img && !img->sprite.empty())
    return sprites_.get(img->sprite).size;
  if (auto* s = o.getComponent<SpriteRenderer>(); s && !s->sprite.empty())
    return sprites_.get(s->sprite).size;
  if (auto* f = o.getComponent<UIInputField>()) return {600, f->fontSize * 1.8f};
  return {0, 0};
}

void UiRenderer::clipFor(const GameObject& o) {
  // The nearest scroll view above clips its content to its own rectangle.
  SDL_Rect clip{0, 0, 0, 0};
  bool clipped = false;
  // The search starts at the parent, so a scroll view's own picture is not cut by its own
  // rectangle.
  for (const GameObject* p = o.parentObject(); p && !clipped; p = p->parentObject()) {
    if (p->getComponent<UIScrollView>()) {
      const ScreenRect vr = RectLayout::rectOf(*p, nativeSize(*p));
      clip = {static_cast<int>(vr.min.x), static_cast<int>(vr.min.y), static_cast<int>(vr.size().x),
              static_cast<int>(vr.size().y)};
      clipped = true;
    }
  }
  // Neighbours in the same view share a clip, so returning here spares a flush for each of them.
  // The rectangles matter only while clipping is on.
  if (clipped == clipped_ && (!clipped || SDL_RectEquals(&clip, &clip_))) return;
  batch_.flush();  // queued quads keep the clip they were added under
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  clipped_ = clipped;
  clip_ = clip;
}

void UiRenderer::draw(Engine& engine) {
  now_ = engine.clock().unscaledTime;
  // The renderer's clip and clipped_ are reset together, since clipFor trusts clipped_ and clip_
  // to describe what SDL has now.
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipped_ = false;
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy() || !isUi(o)) return;
    const ScreenRect r = RectLayout::rectOf(o, nativeSize(o));
    clipFor(o);
    const float scale = RectLayout::canvasScale(RectLayout::canvasOf(o), Screen::width(), Screen::height());
    const bool off = UIButton::drawnDisabled(o);
    if (auto* img = o.getComponent<UIImage>(); img && img->enabled() && !img->sprite.empty()) {
      drawImage(r, img->sprite, off ? dimmed(img->color) : img->color, img->fillAmount,
                static_cast<int>(img->fillMethod), img->preserveAspect, false, false);
    }
    if (auto* s = o.getComponent<SpriteRenderer>(); s && s->visible() && !s->sprite.empty()) {
      drawImage(r, s->sprite, s->color, 1, 0, true, s->flipX, s->flipY);
    }
    if (auto* f = o.getComponent<UIInputField>(); f && f->enabled()) {
      glm::vec2 q[4];
      corners(r, q);
      batch_.add(sprites_.white(), q, {}, {1, 1, 1, 0.92f});
      const float b = 3 * scale;
      // The copy keeps the field's pivot and rotation, so the underline turns with the field.
      ScreenRect line = r;
      line.min.y = line.max.y - b;
      corners(line, q);
      batch_.add(sprites_.white(), q, {},
                 f->isFocused() ? glm::vec4(0.2f, 0.5f, 1, 1) : glm::vec4(0.6f, 0.6f, 0.65f, 1));
      // Text still being composed counts as content, so the placeholder goes away before anything
      // is committed.
      const bool showPlace = f->text.empty() && f->composition.empty();
      std::string shown = showPlace ? f->placeholder : f->shownText() + f->composition;
      // The caret shows for the first half of each second: at 12.3 it is drawn, at 12.7 it is not.
      const bool caret = f->isFocused() && std::fmod(now_, 1.0) < 0.5;
      if (caret) shown += "|";
      // Parsed as plain text, so a typed tag shows as characters, and kept from wrapping.
      drawText(r, o, shown, f->fontSize,
               showPlace ? glm::vec4(0.55f, 0.55f, 0.6f, 1) : glm::vec4(0.1f, 0.1f, 0.15f, 1), false, 0,
               scale, false);
      if (f->isFocused()) {
        const SDL_Rect ime{static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.size().x),
                           static_cast<int>(r.size().y)};
        // Tells SDL where the field is, so the system's input method can place its candidate list
        // near it.
        SDL_SetTextInputRect(&ime);
      }
    }
    if (auto* t = o.getComponent<UIText>(); t && t->enabled() && !t->text.empty()) {
      drawText(r, o, t->text, t->fontSize, off ? dimmed(t->color) : t->color, t->rich,
               static_cast<int>(t->align), scale);
    }
  });
  // The last quads must be drawn before the clip they were added under is removed.
  batch_.flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void UiRenderer::drawImage(const ScreenRect& rect, const std::string& sprite, glm::vec4 color, float fill,
                           int method, bool preserveAspect, bool flipX, bool flipY) {
  const SpriteImage& img = sprites_.get(sprite);
  SDL_Texture* tex = img.texture ? img.texture : sprites_.white();
  // A sprite without a texture shows as a pinkish translucent box, tinted from the white texture.
  if (!img.texture) color *= glm::vec4(0.85f, 0.4f, 0.75f, 0.8f);
  ScreenRect r = rect;
  if (preserveAspect && img.size.x > 0 && img.size.y > 0) {
    // Fit inside the rectangle, keeping the picture's shape, about the centre.
    const glm::vec2 sz = r.size();
    // A 200 by 100 picture in a 100 by 100 rectangle gets k = 0.5 and is drawn 100 by 50.
    const float k = std::min(sz.x / img.size.x, sz.y / img.size.y);
    const glm::vec2 fit = img.size * k, mid = r.centre();
    r.min = mid - fit * 0.5f;
    r.max = mid + fit * 0.5f;
  }
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0) return;
  UvRect uv;
  // The rectangle and its texture range shrink together, so the picture is cut rather than
  // squashed: a fill of 0.25 on 200 pixels draws 50 pixels with u from 0 to 0.25.
  if (method == 0) {  // horizontal: from the left edge
    r.max.x = r.min.x + (r.max.x - r.min.x) * fill;
    uv.max.x = fill;
  } else if (method == 1) {  // vertical: from the bottom edge
    // Screen y runs down, so the bottom edge stays and the top one moves; a fill of 0.25 shows v
    // from 0.75 to 1.
    r.min.y = r.max.y - (r.max.y - r.min.y) * fill;
    uv.min.y = 1 - fill;
  } else if (fill < 1) {  // radial: clockwise from the top
    // A full radial fill skips this branch and is drawn as an ordinary quad.
    const glm::vec2 mid = r.centre(), hs = r.size() * 0.5f;
    std::vector<glm::vec2> pos{mid}, uvs{img.packed ? img.uv.at({0.5f, 0.5f}) : glm::vec2(0.5f, 0.5f)};
    const int steps = std::max(2, static_cast<int>(64 * fill));
    for (int i = 0; i <= steps; ++i) {
      const float a = 6.2831853f * fill * i / steps;
      // Angle 0 points up and a quarter turn points right, which makes the sweep clockwise.
      const glm::vec2 d{std::sin(a), -std::cos(a)};
      // Stretches the ray until its larger component reaches 1: at 45 degrees t is 1.414 and e is
      // (1, -1), the top right corner. The 1e9 replaces a division by nearly zero, leaving the
      // other axis to decide.
      const float t = std::min(std::abs(d.x) > 1e-6f ? 1 / std::abs(d.x) : 1e9f,
                               std::abs(d.y) > 1e-6f ? 1 / std::abs(d.y) : 1e9f);
      const glm::vec2 e = d * t;  // on the unit square's border
      pos.push_back(mid + e * hs);
      uvs.push_back({0.5f + e.x * 0.5f * (flipX ? -1 : 1), 0.5f + e.y * 0.5f});
      if (img.packed) uvs.back() = img.uv.at(uvs.back());
    }
    // The fan goes straight to the renderer, so quads queued earlier must be drawn first or they
    // would cover it.
    batch_.flush();
    drawFan(renderer_, tex, pos, uvs, color);
    return;
  }
  if (flipX) std::swap(uv.min.x, uv.max.x);
  if (flipY) std::swap(uv.min.y, uv.max.y);
  if (img.packed) uv = img.uv.part(uv);
  glm::vec2 q[4];
  corners(r, q);
  batch_.add(tex, q, uv, color);
}

const FittedText& UiRenderer::fitted(const std::string& text, float px, glm::vec2 box, bool wrap) {
  std::string key = text;
  // The size is keyed in quarter pixels and the box in whole ones, so sizes 24.3 and 24.4 both
  // give 97 and share one fit.
  key += '\x1f' + std::to_string(static_cast<int>(px * 4)) + 'x' + std::to_string(static_cast<int>(box.x)) +
         'x' + std::to_string(static_cast<int>(box.y)) + (wrap ? 'w' : 'n');
  if (auto it = fits_.find(key); it != fits_.end()) return it->second;
  if (fits_.size() > 1024) fits_.clear();  // texts that change every frame (scores) cycle through
  const TextMeasure measure = [this](const std::string& t, float size) {
    // Rounds and limits the size as drawText does when it renders, so the measured width belongs
    // to the size drawn.
    return text_.width(t, std::max(4, static_cast<int>(std::lround(size))));
  };
  return fits_.emplace(key, fitText(text, px, box, measure, wrap)).first->second;
}

void UiRenderer::drawText(const ScreenRect& r, const GameObject&, const std::string& text, float fontSize,
                          glm::vec4 color, bool rich, int align, float scale, bool wrap) {
  // A label keeps inside its rectangle: plain text wraps and shrinks, rich text
  // shrinks as a whole. An element without a size draws at its own size.
  const glm::vec2 box{std::max(0.0f, r.size().x - 16 * scale), r.size().y};
  const bool boxed = box.x > 0 && box.y > 0;
  float k = 1;
  std::vector<std::vector<TextRun>> lines;
  if (!rich && boxed) {
    const FittedText& f = fitted(text, fontSize * scale, box, wrap);
    k = f.px / (fontSize * scale);
    for (const std::string& l : f.lines) lines.push_back({TextRun{l, color, 1}});
  } else {
    lines = parseRichText(text, rich, color, fontSize);
    if (boxed) {
      float w = 0, h = 0;
      for (const auto& line : lines) {
        // Starting from the label's own line height lets an empty line still take up room.
        float lw = 0, lh = lineHeight(fontSize * scale);
        for (const TextRun& run : line) {
          const float px = fontSize * run.sizeScale * scale;
          lw += text_.width(run.text, std::max(4, static_cast<int>(std::lround(px))));
          lh = std::max(lh, lineHeight(px));
        }
        w = std::max(w, lw);
        h += lh;
      }
      // Shrinks but does not enlarge: text of 400 by 50 in a box of 200 by 100 gives min(1, 0.5,
      // 2) = 0.5.
      if (w > 0 && h > 0) k = std::min({1.0f, box.x / w, box.y / h});
    }
  }
  struct Placed {
    const TextCache::Entry* e;
    glm::vec4 color;
  };
  // Sizes are gathered for all lines before drawing, because the first line's y depends on the
  // total height.
  std::vector<std::vector<Placed>> placed;
  std::vector<glm::vec2> lineSize;
  float total = 0;
  for (const auto& line : lines) {
    placed.emplace_back();
    glm::vec2 size(0, lineHeight(fontSize * scale * k));
    for (const TextRun& run : line) {
      const int px = std::max(4, static_cast<int>(std::lround(fontSize * run.sizeScale * scale * k)));
      const TextCache::Entry& e = text_.get(run.text, px);
      if (!e.texture) continue;
      placed.back().push_back({&e, run.color});
      size.x += e.w;
      size.y = std::max(size.y, static_cast<float>(e.h));
    }
    lineSize.push_back(size);
    total += size.y;
  }
  // Lines stack about the rectangle's centre (or the element's pivot when it has no size).
  const glm::vec2 mid = r.size().x > 0 ? r.centre() : r.pivot;
  float y = mid.y - total * 0.5f;
  const float shadow = std::max(1.0f, 3.0f * scale);
  for (size_t li = 0; li < placed.size(); ++li) {
    float x;
    if (align == 0 && r.size().x > 0)
      x = r.min.x + 8 * scale;
    else if (align == 2 && r.size().x > 0)
      x = r.max.x - lineSize[li].x - 8 * scale;
    else
      x = mid.x - lineSize[li].x * 0.5f;
    for (const Placed& p : placed[li]) {
      const float ty = y + (lineSize[li].y - p.e->h);
      const glm::vec2 q[4] = {{x, ty + p.e->h}, {x + p.e->w, ty + p.e->h}, {x + p.e->w, ty}, {x, ty}};
      // A soft drop shadow keeps light text readable on bright backgrounds.
      if (p.color.r + p.color.g + p.color.b > 1.5f) {
        glm::vec2 sq[4];
        for (int i = 0; i < 4; ++i) sq[i] = q[i] + glm::vec2(shadow * 0.6f, shadow);
        // Queued before the run itself so that it lies beneath, and faded with the run's alpha.
        batch_.add(p.e->texture, sq, {}, {0.1f, 0.12f, 0.25f, 0.45f * p.color.a});
      }
      batch_.add(p.e->texture, q, {}, p.color);
      x += p.e->w;
    }
    y += lineSize[li].y;
  }
}

}  // namespace qv::sdl
