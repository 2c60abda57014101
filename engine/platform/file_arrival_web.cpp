#include <emscripten.h>

#include "engine/platform/file_arrival.h"

namespace qv {
namespace {

// Module.quiverLateFiles maps a path in the page's file system to its address
// (the page lists them); each is fetched once and written where it belongs.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, arrived, (const char* p), {
  const late = Module.quiverLateFiles;
  const path = UTF8ToString(p);
  if (!late || !(path in late)) return 1;
  const state = Module.quiverLateState || (Module.quiverLateState = {});
  if (state[path] === "here") return 1;
  if (state[path] === "coming") return 0;
  state[path] = "coming";
  fetch(late[path])
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error("HTTP " + r.status))))
      .then((bytes) => {
        FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
        FS.writeFile(path, new Uint8Array(bytes));
      })
      .catch((err) => console.warn("could not download " + late[path] + ": " + err))
      .finally(() => { state[path] = "here"; });
  return 0;
});
// clang-format on

}  // namespace

bool fileArrived(const std::string& path) { return arrived(path.c_str()) != 0; }

}  // namespace qv
