// The world's drawing, in this order: the frame (camera, order, layers),
// sprites (sizes, view culling), masks, particles, after-images, and the
// screen effects (shake and flash).
#include "engine/sdl/world_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/present/camera.h"
#include "engine/present/feedback_set.h"
#include "engine/present/material_looks.h"
#include "engine/sdl/body_interpolation.h"
#include "engine/sdl/quad_batch.h"
#include "engine/sdl/sprite_store.h"
#include "engine/sdl/turned_copies.h"
#include "engine/ui/rect_layout.h"

namespace qv::sdl {
namespace {
constexpr float kPixelsPerUnit = 100;  // design pixels per world unit
constexpr int kParticleOrder = 25;     // above the character, below water and overlays
}  // namespace

// --- frame ---------------------------------------------------------------------

WorldRenderer::WorldRenderer(SDL_Renderer* r, SpriteStore& sprites)
    : renderer_(r), sprites_(sprites), batch_(r), still_(r) {
  sprites_.onTextureGone([this](SDL_Texture* t) {
    if (TurnedCopies* turned = batch_.turned()) turned->forget(t);
    still_.forget(t);
  });
}

// The callback captures this, while the store is only borrowed and can drop textures after the
// renderer is gone, so it must be cleared here.
WorldRenderer::~WorldRenderer() { sprites_.onTextureGone(nullptr); }

// Shifts the point by the camera's place, turns it, scales it by the half extents to -1..1 and
// maps that to pixels with y pointing down. On a 1280x720 screen the camera's own position lands
// on (640, 360), and a point half_.y above it on y = 0. It reads the camera fields that draw()
// sets, and ignores z.
glm::vec2 WorldRenderer::toScreen(glm::vec3 world) const {
  const float dx = world.x - camPos_.x, dy = world.y - camPos_.y;
  const float lx = dx * camCos_ - dy * camSin_;
  const float ly = dx * camSin_ + dy * camCos_;
  return {(lx / half_.x + 1.0f) * 0.5f * w_, (1.0f - ly / half_.y) * 0.5f * h_};
}

// The camera is fixed first, then masks and sprites are collected, effects advanced, everything
// sorted and drawn. Particles and after-images age by dt; shake and material pulses follow
// unscaledNow_ instead.
void WorldRenderer::draw(Engine& engine, const BodyInterpolation* interp, float dt) {
  sprites_.packNew();  // before this frame queues anything
  w_ = Screen::width();
  h_ = Screen::height();
  unscaledNow_ = engine.clock().unscaledTime;
  EffectBus::prune(unscaledNow_);
  Camera* cam = Camera::main();
  glm::vec4 bg{0.1f, 0.1f, 0.12f, 1};
  if (cam) {
    camPos_ = cam->transform().position();
    camRot_ = cam->transform().rotation();
    half_ = cam->halfExtents();
    bg = cam->backgroundColor;
  }
  const glm::vec2 shake = shakeOffset(unscaledNow_);
  // Moving the camera copy shifts everything that goes through toScreen() alike, and the Camera's
  // own transform stays untouched.
  camPos_ += glm::vec3(shake, 0);
  // The angle is negated because the world turns opposite to the camera. At 90 degrees cos is 0
  // and sin is -1, so a point one unit above the camera comes out one unit to its right.
  camCos_ = std::cos(-glm::radians(camRot_));
  camSin_ = std::sin(-glm::radians(camRot_));
  const SDL_Color c = toColor(bg);
  const bool still = still_.usable(w_, h_);
  // When the still layer is usable the clear is skipped, and still_.draw() gets the background
  // colour instead.
  if (!still) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
  }

  masks_.clear();
  std::vector<Item>& items = items_;
  items.clear();
  size_t seq = 0;
  // Masks are gathered in the same pass as sprites but applied only after it, so a mask also works
  // on sprites of objects visited earlier.
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (SpriteMask* m : o.getComponents<SpriteMask>()) {
      if (!m->enabled()) continue;
      const glm::mat4 M = o.transform().localToWorld();
      const glm::vec2 hs = m->size * 0.5f;
      const glm::vec2 local[4] = {{-hs.x, -hs.y}, {hs.x, -hs.y}, {hs.x, hs.y}, {-hs.x, hs.y}};
      MaskQuad q;
      for (int i = 0; i < 4; ++i) q.c[i] = glm::vec3(M * glm::vec4(local[i], 0, 1));
      // If two enabled masks share an id, the one visited last replaces the other.
      masks_[m->maskId] = q;
    }
    auto* r = o.getComponent<SpriteRenderer>();
    if (!r || !r->visible() || r->sprite.empty()) return;
    if (RectLayout::canvasOf(o)) return;  // interface sprites draw with the canvas
    items.push_back({r->sortingOrder, seq++, r});
  });
  // Both updates add and erase entries, so they must finish before the items below store indices
  // into ghosts_ and particles_.
  updateParticles(engine, dt);
  updateGhosts(engine, interp, dt);
  for (size_t i = 0; i < ghosts_.size(); ++i)
    items.push_back({ghosts_[i].order, seq++, nullptr, static_cast<int>(i)});
  for (size_t i = 0; i < particles_.size(); ++i)
    items.push_back({kParticleOrder, seq++, nullptr, -1, static_cast<int>(i)});
  // The sort must be stable: items of equal order keep the sequence they were pushed in, which is
  // sprites in object order, then after-images, then particles. A sprite of order 25 therefore
  // lies under the particles.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.order < b.order; });

  spriteCount_ = 0;
  size_t lead = 0;
  if (still) {
    // The sprites up to the first masked one, ghost or particle, as quads for the still layer.
    leadQuads_.clear();
    leadEnds_.clear();
    batch_.recordInto(&leadQuads_);
    // Each entry of leadEnds_ is the quad count after one sprite. A plain sprite, a glowing one
    // (two quads) and one out of view give 1, 3, 3, so a skipped sprite still has its entry.
    for (; lead < items.size() && items[lead].sprite && items[lead].sprite->maskId == 0; ++lead) {
      spriteCount_ += drawSprite(*items[lead].sprite, interp);
      leadEnds_.push_back(leadQuads_.size());
    }
    // Recording has to stop before still_.draw(), which is handed this same batch_ along with the
    // recorded quads.
    batch_.recordInto(nullptr);
    still_.draw(leadQuads_, leadEnds_, c, batch_);
  }
  // Starts after the sprites the still layer took; without that layer lead is 0 and every item is
  // drawn here.
  for (size_t i = lead; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.sprite) {
      // An outside mask can run the callback up to four times, so the results are merged and the
      // sprite counts once.
      bool drawn = false;
      withMask(it.sprite->maskId, it.sprite->maskInside, [&] { drawn |= drawSprite(*it.sprite, interp); });
      spriteCount_ += drawn;
    } else if (it.ghost >= 0) {
      const Ghost& g = ghosts_[static_cast<size_t>(it.ghost)];
      glm::vec4 col = g.color;
      col.a *= std::max(0.0f, 1.0f - g.age / g.life);
      drawTexturedWorldQuad(sprites_.get(g.sprite), g.corners, col, g.flipX, g.flipY, {1, 1});
    } else {
      const Particle& p = particles_[static_cast<size_t>(it.particle)];
      const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
      // Half the side length: a particle of size 0.4 starts at 0.2 and shrinks to 0.1 by the end
      // of its life, while its alpha falls to 0.
      const float s = p.size * (1.0f - 0.5f * k) * 0.5f;
      const float cr = std::cos(p.rot), sr = std::sin(p.rot);
      glm::vec3 q[4];
      const glm::vec2 local[4] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
      for (int i = 0; i < 4; ++i)
        q[i] = {p.pos.x + local[i].x * cr - local[i].y * sr, p.pos.y + local[i].x * sr + local[i].y * cr, 0};
      glm::vec4 col = p.color;
      col.a *= 1.0f - k;
      drawTexturedWorldQuad(sprites_.get(p.sprite), q, col, false, false, {1, 1});
    }
  }
  // drawFlash() and the interface draw after this, so nothing of the world may stay queued or it
  // would land on top of them.
  batch_.flush();
}

// --- sprites -------------------------------------------------------------------

glm::vec2 WorldRenderer::worldSizeOf(const SpriteRenderer& r, const SpriteImage& img) const {
  // An explicit size counts only when both sides are positive; otherwise both come from the
  // picture, so 256x128 pixels become 2.56x1.28 units.
  if (r.size.x > 0 && r.size.y > 0) return r.size;
  return img.size / kPixelsPerUnit;
}

void WorldRenderer::spriteCorners(const SpriteRenderer& r, const GameObject& o,
                                  const BodyInterpolation* interp, glm::vec2 ws, glm::vec3 out[4]) const {
  const glm::mat4 M = o.transform().localToWorld();
  const glm::vec3 off = interp ? interp->offsetFor(o) : glm::vec3(0);
  // The pivot is a fraction of the size: pivot (0.5, 0) on a 2x1 sprite spans x from -1 to 1 and y
  // from 0 to 1. Corners run bottom left, bottom right, top right, top left, an order the glow and
  // the tiling rely on.
  const float x0 = -r.pivot.x * ws.x, y0 = -r.pivot.y * ws.y;
  const glm::vec2 local[4] = {{x0, y0}, {x0 + ws.x, y0}, {x0 + ws.x, y0 + ws.y}, {x0, y0 + ws.y}};
  // The interpolation offset is added after the matrix, in world units, so the object's own turn
  // and scale do not distort it.
  for (int i = 0; i < 4; ++i) out[i] = glm::vec3(M * glm::vec4(local[i], 0, 1)) + off;
}

bool WorldRenderer::drawSprite(const SpriteRenderer& r, const BodyInterpolation* interp) {
  const SpriteImage& img = sprites_.get(r.sprite);  // one look-up per sprite
  const glm::vec2 ws = worldSizeOf(r, img);
  glm::vec3 q[4];
  spriteCorners(r, r.gameObject(), interp, ws, q);
  glm::vec2 tiles{1, 1};
  if (r.tiled) {
    const glm::vec2 native = img.size / kPixelsPerUnit;
    // A 5.12x1.28 sprite with a 256x128 picture gets 2x1 tiles. The lower limit of 1 squeezes the
    // whole picture into a smaller sprite instead of cropping it, and the 0.01 floor avoids
    // dividing by an empty picture's size.
    tiles = glm::max(glm::vec2(1), ws / glm::max(native, glm::vec2(0.01f)));
  }
  glm::vec4 color = r.color;
  if (const MaterialLook* look = MaterialLooks::find(r.material)) {
    glm::vec4 tint = look->tint;
    if (look->pulseHz > 0) {
      // k swings between 0 (no tint) and 1 (full tint); at pulseHz 2 a full swing takes half a
      // second.
      const float k = 0.5f + 0.5f * std::sin(static_cast<float>(unscaledNow_) * 6.2831853f * look->pulseHz);
      tint = glm::mix(glm::vec4(1), tint, k);
    }
    // The glow is the same picture enlarged 15% about its centre and added to what lies behind,
    // queued before the sprite so that the sprite covers its middle. It takes the look's full
    // tint, so it does not pulse, and a missing picture gets none.
    if (look->glow) {
      if (img.texture) {
        const glm::vec3 mid = (q[0] + q[2]) * 0.5f;
        glm::vec3 big[4];
        for (int i = 0; i < 4; ++i) big[i] = mid + (q[i] - mid) * 1.15f;
        drawTexturedWorldQuad(img, big, glm::vec4(glm::vec3(look->tint), 0.5f * color.a), r.flipX, r.flipY,
                              tiles, SDL_BLENDMODE_ADD);
      }
    }
    color *= tint;
  }
  return drawTexturedWorldQuad(img, q, color, r.flipX, r.flipY, tiles);
}

bool WorldRenderer::outOfView(const glm::vec2 c[4]) const {
  // A quad whose screen bounds miss the output draws no pixel. The margin covers
  // the software renderer's rounding of rectangle edges.
  constexpr float kMargin = 2;
  const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
              x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
              y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  // Only the bounding box is tested, so a turned quad may pass without touching the screen; that
  // costs time but never drops something visible.
  return x1 < -kMargin || y1 < -kMargin || x0 > w_ + kMargin || y0 > h_ + kMargin;
}

bool WorldRenderer::drawTexturedWorldQuad(const SpriteImage& img, const glm::vec3 q[4], glm::vec4 color,
                                          bool flipX, bool flipY, glm::vec2 tiles, SDL_BlendMode blend) {
  // Screen corners carry the camera's place, turn, zoom and shake: a sprite,
  // particle or after-image outside the view is skipped whatever its own turn.
  const glm::vec2 whole[4] = {toScreen(q[0]), toScreen(q[1]), toScreen(q[2]), toScreen(q[3])};
  if (outOfView(whole)) return false;
  SDL_Texture* tex = img.texture;
  // Tested before the placeholder, so a picture still arriving shows nothing rather than a magenta
  // block.
  if (img.arriving) return false;
  if (!tex) {
    // Placeholder for a missing picture: a muted magenta block, visible but not alarming.
    tex = sprites_.white();
    color *= glm::vec4(0.85f, 0.4f, 0.75f, 0.8f);
  }
  // Bilinear placement of each tile inside the quad (tiles repeat along both axes).
  auto at = [&](float u, float v) {
    const glm::vec3 bottom = glm::mix(q[0], q[1], u), top = glm::mix(q[3], q[2], u);
    return toScreen(glm::mix(bottom, top, v));
  };
  // The small tolerance keeps rounding from adding a sliver: 2.0004 gives 2 tiles, while 2.5 gives
  // 3.
  const int nx = static_cast<int>(std::ceil(tiles.x - 1e-3f)),
            ny = static_cast<int>(std::ceil(tiles.y - 1e-3f));
  for (int ty = 0; ty < ny; ++ty) {
    for (int tx = 0; tx < nx; ++tx) {
      // With 2.5 tiles the edges fall at 0, 0.4, 0.8 and 1. The last tile covers 0.2 of the width,
      // and 0.2 * 2.5 makes its uv half a picture wide.
      const float u0 = tx / tiles.x, u1 = std::min(1.0f, (tx + 1) / tiles.x);
      const float v0 = ty / tiles.y, v1 = std::min(1.0f, (ty + 1) / tiles.y);
      glm::vec2 corners[4];
      if (nx * ny == 1) {
        std::copy(whole, whole + 4, corners);  // the whole quad: at(0|1, 0|1) gives these very values
      } else {
        const glm::vec2 tile[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
        if (outOfView(tile)) continue;  // a long tiled strip's tiles past the edge
        std::copy(tile, tile + 4, corners);
      }
      UvRect uv{{0, 0}, {(u1 - u0) * tiles.x, (v1 - v0) * tiles.y}};
      // Texture v=0 is the top of the picture: a partial tile keeps the bottom part.
      uv.min.y = 1.0f - uv.max.y;
      uv.max.y = 1.0f;
      // Flipping swaps the uv edges of each tile, so every tile is mirrored in place and the row
      // of tiles keeps its layout.
      if (flipX) std::swap(uv.min.x, uv.max.x);
      if (flipY) std::swap(uv.min.y, uv.max.y);
      // Cropping and flipping work in the picture's own 0 to 1 range, so mapping into its part of
      // a shared texture comes last.
      if (img.packed) uv = img.uv.part(uv);
      batch_.add(tex, corners, uv, color, blend);
    }
  }
  return true;
}

// --- masks ---------------------------------------------------------------------

template <class Draw>
void WorldRenderer::withMask(int maskId, bool inside, const Draw& draw) {
  // The callback may run not at all, once, or once per strip around the mask, so it must be
  // repeatable. Id 0 means unmasked.
  if (maskId == 0) {
    draw();
    return;
  }
  auto it = masks_.find(maskId);
  if (it == masks_.end()) {
    if (!inside) draw();  // nothing hides an outside-masked sprite; an inside one has no window
    return;
  }
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const glm::vec3& c : it->second.c) {
    const glm::vec2 s = toScreen(c);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  // Masks are drawn as their screen-aligned bounds: exact for unrotated rectangles.
  const SDL_Rect box{static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x - lo.x),
                     static_cast<int>(hi.y - lo.y)};
  batch_.flush();  // the clip applies from here on
  if (inside) {
    SDL_RenderSetClipRect(renderer_, &box);
    draw();
  } else {
    // Four strips that do not overlap, so a translucent sprite blends once per pixel. For a
    // 300x100 box at (400, 200) on 1280x720 they are 1280x200 above, 1280x420 below, 400x100 left
    // and 580x100 right.
    const SDL_Rect around[4] = {{0, 0, w_, box.y},
                                {0, box.y + box.h, w_, h_ - box.y - box.h},
                                {0, box.y, box.x, box.h},
                                {box.x + box.w, box.y, w_ - box.x - box.w, box.h}};
    for (const SDL_Rect& r : around) {
      if (r.w <= 0 || r.h <= 0) continue;
      SDL_RenderSetClipRect(renderer_, &r);
      draw();
      // Queued quads take the clip in force when they are flushed, so each strip is flushed before
      // the next rectangle is set.
      batch_.flush();
    }
  }
  batch_.flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

// --- particles -----------------------------------------------------------------

void WorldRenderer::updateParticles(Engine& engine, float dt) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  engine.forEachObject([&](GameObject& o) {
    for (ParticleSystem* ps : o.getComponents<ParticleSystem>()) {
      Emitter& e = emitters_[ps];
      // The map is keyed by address, which a new system can reuse after an old one is destroyed;
      // the reference check then starts it afresh. A new entry has seen no plays, so a system
      // already played bursts on its first update.
      if (e.ref.get() != ps) e = Emitter{Ref<ParticleSystem>(ps), 0, 0};
      if (!ps->isActiveAndEnabled()) {
        // Plays made while inactive are marked as seen, so they cause no late burst on waking.
        e.lastPlay = ps->playCount();
        continue;
      }
      int count = 0;
      // Only a change in the count matters: several plays between two frames give one burst.
      if (ps->playCount() != e.lastPlay) {
        e.lastPlay = ps->playCount();
        if (ps->isPlaying()) count += ps->burst;
      }
      if (ps->isPlaying() && ps->rate > 0) {
        // The fraction carries over between frames: rate 30 at dt 0.05 gives 1.5, so one particle
        // now and two in the next frame.
        e.carry += ps->rate * dt;
        const int n = static_cast<int>(e.carry);
        e.carry -= n;
        count += n;
      }
      const glm::vec3 at = o.transform().position();
      // The cap of 4000 is shared by all systems, and particles over it are dropped, not
      // postponed.
      for (int i = 0; i < count && particles_.size() < 4000; ++i) {
        // Directions fan out from 10 to 170 degrees, all upward, at 40 to 100% of the set speed.
        const float ang = glm::radians(90.0f + (unit(rng_) - 0.5f) * 160.0f);
        const float sp = ps->speed * (0.4f + 0.6f * unit(rng_));
        Particle p;
        p.pos = glm::vec2(at) + glm::vec2(unit(rng_) - 0.5f, unit(rng_) * 0.5f) * 0.2f;
        p.vel = {std::cos(ang) * sp, std::sin(ang) * sp};
        p.life = ps->lifetime * (0.7f + 0.6f * unit(rng_));
        p.size = ps->size * (0.7f + 0.6f * unit(rng_));
        p.spin = (unit(rng_) - 0.5f) * 6.0f;
        p.gravity = ps->gravity;
        p.color = ps->color;
        p.sprite = ps->sprite;
        particles_.push_back(p);
      }
    }
  });
  for (auto it = emitters_.begin(); it != emitters_.end();) {
    it = it->second.ref.alive() ? std::next(it) : emitters_.erase(it);
  }
  for (Particle& p : particles_) {
    p.age += dt;
    p.vel.y -= p.gravity * dt;
    // The floor at 0 stops a step longer than half a second from reversing the velocity.
    p.vel *= std::max(0.0f, 1.0f - 2.0f * dt);  // air drag: puffs slow and hang
    p.pos += p.vel * dt;
    p.rot += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

// --- after-images --------------------------------------------------------------

void WorldRenderer::updateGhosts(Engine& engine, const BodyInterpolation* interp, float dt) {
  // Ageing comes before new images are added, so a fresh one is first drawn at full alpha.
  for (Ghost& g : ghosts_) g.age += dt;
  std::erase_if(ghosts_, [](const Ghost& g) { return g.age >= g.life; });
  engine.forEachObject([&](GameObject& o) {
    auto* fx = o.getComponent<AfterImageEffect>();
    if (!fx || !fx->isActiveAndEnabled()) return;
    SpriteRenderer* src = fx->source.get();
    if (!src || !src->visible()) return;
    Trail& t = trails_[&o];
    // A new trail starts with its timer full, so the first after-image appears at once.
    if (t.ref.get() != &o) t = Trail{Ref<GameObject>(&o), fx->interval};
    t.timer += dt;
    if (t.timer < fx->interval) return;
    // Reset to zero, not reduced by the interval, so a frame leaves at most one image: interval
    // 0.05 with 0.02 s frames gives one every 0.06 s.
    t.timer = 0;
    Ghost g;
    g.sprite = src->sprite;
    // Corners are stored in world space, so the image stays behind while its source moves on.
    spriteCorners(*src, src->gameObject(), interp, worldSizeOf(*src, sprites_.get(src->sprite)), g.corners);
    g.color = fx->color;
    // The floor keeps age / life in draw() from dividing by zero.
    g.life = std::max(0.01f, fx->fadeTime);
    g.order = src->sortingOrder - 1;
    g.flipX = src->flipX;
    g.flipY = src->flipY;
    ghosts_.push_back(g);
  });
  for (auto it = trails_.begin(); it != trails_.end();) {
    it = it->second.ref.alive() ? std::next(it) : trails_.erase(it);
  }
}

// --- effects -------------------------------------------------------------------

glm::vec2 WorldRenderer::shakeOffset(double now) {
  std::uniform_real_distribution<float> sym(-1.0f, 1.0f);
  glm::vec2 off(0);
  for (const auto& s : EffectBus::shakes()) {
    const float t = static_cast<float>(now - s.startedAt);
    if (t < 0 || t > s.duration || s.duration <= 0) continue;
    const float fade = 1.0f - t / s.duration;
    // Each call draws a new random offset, and overlapping shakes add up. Strength 0.3 lasting 0.4
    // s, 0.1 s in, gives at most 0.225 units per axis.
    off += glm::vec2(sym(rng_), sym(rng_)) * s.strength * fade;
  }
  return off;
}

// The frame loop calls this after the interface, so a flash covers that too. It needs draw() to
// have run first for w_ and h_.
void WorldRenderer::drawFlash(Engine& engine) {
  const double now = engine.clock().unscaledTime;
  for (const auto& f : EffectBus::flashes()) {
    const float t = static_cast<float>(now - f.startedAt);
    if (t < 0 || t > f.duration || f.duration <= 0) continue;
    glm::vec4 c = f.color;
    c.a *= 1.0f - t / f.duration;
    if (!batch_.merging()) {
      // A blended fill: the software renderer stretches a texture over the whole
      // screen several times slower, and a hit's flash comes with its shake, when
      // every sprite is drawn anew anyway.
      const SDL_Color k = toColor(c);
      SDL_BlendMode was = SDL_BLENDMODE_NONE;
      // The blend mode is renderer-wide state, so the previous one is put back after the fill.
      SDL_GetRenderDrawBlendMode(renderer_, &was);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
      SDL_RenderFillRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, was);
      continue;
    }
    const glm::vec2 full[4] = {{0, static_cast<float>(h_)},
                               {static_cast<float>(w_), static_cast<float>(h_)},
                               {static_cast<float>(w_), 0},
                               {0, 0}};
    drawQuad(renderer_, sprites_.white(), full, {}, c);
  }
}

}  // namespace qv::sdl
