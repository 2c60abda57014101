/*
 * Holds the one client, built on demand when the slot is empty.
 */
#include "engine/platform/http_client.h"

namespace qv {
namespace {

std::unique_ptr<HttpClient>& slot() {
  static std::unique_ptr<HttpClient> c;
  return c;
}

}  // namespace

HttpClient& Http::client() {
  if (!slot()) slot() = makeSystemHttpClient();
  return *slot();
}

// The previous client is destroyed here, so references client() returned earlier dangle.
void Http::install(std::unique_ptr<HttpClient> client) { slot() = std::move(client); }

}  // namespace qv
