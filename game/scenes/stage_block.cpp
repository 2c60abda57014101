/*
 * Builds a solid box with one thin trigger strip on each of its four faces; the box blocks bodies,
 * while the strips' tags tell what touches them which kind of surface it met.
 */
#include "game/scenes/stage_block.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/present/sprite_renderer.h"
#include "game/run/run_names.h"
#include "game/scenes/stage_layout.h"

using namespace qv;

namespace scenes {

GameObject& stageBlock(GameObject& holder, const char* name, glm::vec2 size, const char* sprite) {
  const int layer = layerNamed(layer::Stage);
  GameObject& b = holder.createChild(name);
  b.setLayer(layer);
  auto& box = b.addComponent<BoxCollider2D>();
  box.setSize(size);
  box.setFriction(0.4f);
  auto& look = b.addComponent<SpriteRenderer>();
  look.sprite = sprite;
  look.size = size;
  look.sortingOrder = 6;
  const float d = stage::kStripDepth, o = stage::kStripOverlap;
  // Centre offset and thickness that make a strip reach from `o` inside the face to `d` outside
  // it: for the top, size.y / 2 + mid ± thick / 2 gives size.y / 2 - o and size.y / 2 + d.
  const float mid = (d - o) * 0.5f, thick = d + o;
  auto strip = [&](const char* n, const char* tag, glm::vec2 at, glm::vec2 sz) {
    GameObject& s = b.createChild(n);
    s.setTag(tag);
    s.setLayer(layer);
    s.transform().setLocalPosition({at, 0});
    auto& c = s.addComponent<BoxCollider2D>();
    c.setSize(sz);
    c.setTrigger(true);
  };
  strip("Top", tag::Ground, {0, size.y / 2 + mid}, {size.x, thick});
  // The underside of a block is a ceiling to whoever is below it.
  strip("Bottom", tag::Ceil, {0, -size.y / 2 - mid}, {size.x, thick});
  // Side strips stop short of the top and bottom so a corner reads as floor or ceiling;
  // the left face is a wall on the character's right.
  const float sideH = std::max(0.1f, size.y - 2 * d);
  strip("LeftFace", tag::RightWall, {-size.x / 2 - mid, 0}, {thick, sideH});
  strip("RightFace", tag::LeftWall, {size.x / 2 + mid, 0}, {thick, sideH});
  // Strips are children placed from `size` once, so they follow the block when moved but not a
  // later resize of its collider.
  return b;
}

}  // namespace scenes
