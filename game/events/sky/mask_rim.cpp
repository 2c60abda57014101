/*
 * Copies the field's alpha to the rim, or 0 when the field is missing or disabled.
 */
#include "game/events/sky/mask_rim.h"

void MaskRim::lateUpdate() {
  qv::SpriteRenderer* r = rim.get();
  if (!r) return;
  const qv::SpriteRenderer* f = field.get();
  r->setAlpha(f && f->isActiveAndEnabled() ? f->alpha() : 0);
}
