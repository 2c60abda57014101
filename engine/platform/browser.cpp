/*
 * Keeps one process-wide opener, which starts as the system browser and can be swapped, and holds
 * the address check that the recording opener applies before it stores anything.
 */
#include "engine/platform/browser.h"

#include <cctype>
#include <cstring>

#include "engine/core/log.h"

namespace qv {
namespace {
std::unique_ptr<BrowserOpener>& slot() {
  static std::unique_ptr<BrowserOpener> b = std::make_unique<SystemBrowser>();
  return b;
}
}  // namespace

bool BrowserOpener::isSafeWebAddress(const std::string& url) {
  // Schemes are case-insensitive ("HTTPS://" is the same address).
  auto startsWith = [&url](const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (url.size() < n) return false;
    // Only the address is lowered, so a prefix must be given in lower case.
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  const bool scheme = startsWith("https://") || startsWith("http://");
  if (!scheme || url.size() > 2048) return false;
  const size_t hostStart = url.find("://") + 3;
  if (hostStart >= url.size() || url[hostStart] == '/') return false;  // no host
  for (unsigned char ch : url) {
    if (ch <= 0x20 || ch == 0x7f) return false;
  }
  return true;
}

BrowserOpener& BrowserOpener::current() { return *slot(); }
void BrowserOpener::replace(std::unique_ptr<BrowserOpener> opener) {
  // The previous opener is destroyed here, so a reference from current() must not be kept across a
  // replace.
  slot() = opener ? std::move(opener) : std::make_unique<SystemBrowser>();
}

bool RecordingBrowser::open(const std::string& url) {
  if (!isSafeWebAddress(url)) return false;
  opened.push_back(url);
  return true;
}

}  // namespace qv
