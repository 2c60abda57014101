/*
 * Fills a table of libcurl function pointers at run time. The first curlLibrary() call runs
 * load(), which opens the library, binds the symbols and then runs the global set-up, stopping at
 * the first step that fails. The outcome, good or bad, stays in one static that later calls only
 * read, so a failure is not retried.
 */
#include "engine/platform/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace qv {
namespace {

constexpr const char* kSoname = "libcurl.so.4";

// F is deduced from the field passed in, so a name paired with the wrong field still compiles.
template <class F>
bool bind(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

struct Loaded {
  CurlLibrary fns{};
  bool ok = false;
  std::string why;
};

Loaded load() {
  Loaded l;
  void* lib = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);  // kept open for the process
  if (!lib) {
    l.why = std::string("cannot open ") + kSoname + ": " + dlerror();
    return l;
  }
  CurlLibrary& c = l.fns;
  // The chain stops at the first missing symbol and leaves the later fields null, so the table is
  // usable only when all of it bound.
  const bool all =
      bind(lib, "curl_global_init", c.globalInit) && bind(lib, "curl_easy_init", c.easyInit) &&
      bind(lib, "curl_easy_setopt", c.easySetopt) && bind(lib, "curl_easy_getinfo", c.easyGetinfo) &&
      bind(lib, "curl_easy_cleanup", c.easyCleanup) && bind(lib, "curl_easy_strerror", c.easyStrerror) &&
      bind(lib, "curl_slist_append", c.slistAppend) && bind(lib, "curl_slist_free_all", c.slistFreeAll) &&
      bind(lib, "curl_multi_init", c.multiInit) && bind(lib, "curl_multi_add_handle", c.multiAddHandle) &&
      bind(lib, "curl_multi_remove_handle", c.multiRemoveHandle) &&
      bind(lib, "curl_multi_perform", c.multiPerform) && bind(lib, "curl_multi_info_read", c.multiInfoRead) &&
      bind(lib, "curl_multi_poll", c.multiPoll) && bind(lib, "curl_multi_wakeup", c.multiWakeup) &&
      bind(lib, "curl_multi_cleanup", c.multiCleanup);
  if (!all) {
    l.why = std::string(kSoname) + " lacks a function this client calls (libcurl 7.68 or later is needed)";
    return l;
  }
  if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.why = "libcurl's global set-up failed";
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string* why) {
  static std::once_flag once;
  static Loaded loaded;
  // Threads arriving during load() wait here until it finishes.
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok && why) *why = loaded.why;
  return loaded.ok ? &loaded.fns : nullptr;
}

}  // namespace qv
