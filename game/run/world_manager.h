#pragma once
// Process-wide run values: the only channel between the title scene and the
// run scene. Static, zero at process start, never tied to a scene.

struct WorldManager {
  static inline int score = 0;
  static inline bool reEvent = false;
  static inline int PlayTime = 0;
  static inline int KamikaihiNum = 0;
  static inline bool isAllBlack = false;
  static inline bool isEnd = false;
  static inline bool isGameOver = false;
  static inline bool isbannerLoad = false;

  /// Back to process-start values (tests and a fresh headless session).
  static void resetForProcessStart() {
    score = 0;
    reEvent = false;
    PlayTime = 0;
    KamikaihiNum = 0;
    isAllBlack = false;
    isEnd = false;
    isGameOver = false;
    isbannerLoad = false;
  }
};
