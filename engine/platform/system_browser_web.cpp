#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/platform/browser.h"

namespace qv {
namespace {

// A new tab without a handle back to this page (with "noopener" the browser
// answers null even when it opened one). 0 when the browser threw instead.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, openInNewTab, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener");
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

}  // namespace

bool SystemBrowser::open(const std::string& url) {
  if (!isSafeWebAddress(url)) {
    Log::write("refused to open address: " + url);
    return false;
  }
  if (openInNewTab(url.c_str()) != 0) return true;
  Log::write("the browser refused to open " + url);
  return false;
}

}  // namespace qv
