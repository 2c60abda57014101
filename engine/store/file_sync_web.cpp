#include <emscripten.h>

#include "engine/store/file_sync.h"

namespace qv {
namespace {

// One copy runs at a time (the file system allows no overlap); a save made while
// it runs gets one more copy after it, so the last save is always copied.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, copyFilesToIndexedDb, (), {
  if (typeof FS === "undefined" || !FS.syncfs) return;
  const s = Module.quiverFileSync || (Module.quiverFileSync = {running: false, again: false});
  if (s.running) {
    s.again = true;
    return;
  }
  const run = () => {
    s.running = true;
    s.again = false;
    FS.syncfs(false, (err) => {
      s.running = false;
      if (err) console.warn("saving to IndexedDB failed: " + err);
      if (s.again) run();
      else if (Module.onFilesPersisted) Module.onFilesPersisted();
    });
  };
  run();
});
// clang-format on

}  // namespace

void persistWrittenFiles() { copyFilesToIndexedDb(); }

}  // namespace qv
