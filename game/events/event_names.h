#pragma once
// Names the events and items store, compare or look up, spelled exactly as
// stored. An event family adds its own tags and object names here.

namespace tag {
// Items and bonus objects: the character reacts to these on contact.
inline constexpr char speed[] = "speed";
inline constexpr char Jump[] = "Jump";
inline constexpr char time[] = "time";
inline constexpr char life[] = "life";
inline constexpr char ItemStar[] = "ItemStar";
inline constexpr char kakasi[] = "kakasi";
inline constexpr char score[] = "score";
}  // namespace tag

namespace param {
// The punching fist's animator parameters.
inline constexpr char isPush[] = "isPush";
inline constexpr char isBack[] = "isBack";
}  // namespace param

namespace object {
// The stage-moving events' parts, found by name in tests and the gallery.
inline constexpr char StageMask[] = "StageMask";
inline constexpr char CharaWall[] = "CharaWall";  // the character's trigger of that tag
inline constexpr char FistHit[] = "FistHit";
}  // namespace object
