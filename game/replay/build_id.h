#pragma once
// The name of this build of the game (its commit, and a digest of uncommitted
// changes): replays record it, and play only on the build that made them.
namespace replay {

const char* gameBuild();

}  // namespace replay
