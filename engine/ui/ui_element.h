#pragma once
// The interface pieces everything on a canvas is made of, the engine's own
// panels and a game's scene code alike: a child placed by one anchor point in
// its parent's rectangle, with its pivot on that anchor.
#include <glm/glm.hpp>
#include <string>

namespace qv {

class GameObject;
class UIText;

/// A child of `parent` with a RectTransform: anchored at `anchor` (0..1 of the
/// parent's rectangle), offset by `pos` and sized `size`, in reference pixels.
GameObject& anchoredElement(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                            glm::vec2 size);
/// An anchored element showing `words` at `fontSize`.
UIText& anchoredText(GameObject& parent, const std::string& name, const std::string& words, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, float fontSize);

}  // namespace qv
