#pragma once
// Names the events and items store, compare or look up, spelled exactly as
// stored. An event family adds its own tags and object names here; the item
// tags the character reacts to are in run/run_names.h.

namespace param {
// The punching fist's animator parameters.
inline constexpr char isPush[] = "isPush";
inline constexpr char isBack[] = "isBack";
}  // namespace param

namespace object {
// The darkness's parts: its cover and the patch of light that rides on the character.
inline constexpr char BlackField[] = "BlackField";
inline constexpr char LightPatch[] = "LightPatch";
// The ground family's extra floor and its decoy, found by name.
inline constexpr char ExLoad[] = "ExLoad";  // the chase's extra floor
inline constexpr char Kakasi[] = "Kakasi";  // a standing scarecrow decoy (the current target while it stands)
// The stage-moving events' parts, found by name.
inline constexpr char FistHit[] = "FistHit";  // the part of the fist that meets it
// The night's black field and the window around the character (PlayerInformation).
inline constexpr char AllBlackField[] = "AllBlackField";
inline constexpr char CharaMask[] = "CharaMask";
// The sun's ring of needles and its spinning emitter.
inline constexpr char SunNeedles[] = "SunNeedles";
inline constexpr char SunRotate[] = "SunRotate";
}  // namespace object
