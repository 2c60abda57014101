// The page's HTTP client: the browser's fetch (emscripten_fetch). The browser
// enforces the page's origin rules, so the server must answer CORS for it.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <vector>

#include "engine/core/main_thread.h"
#include "engine/platform/http_client.h"

namespace qv {
namespace {

constexpr size_t kMaxReplyBytes = 1 << 20;

bool isWebScheme(const std::string& url) {
  auto starts = [&url](const char* p) { return url.compare(0, std::strlen(p), p) == 0; };
  return starts("http://") || starts("https://");
}

// Under node (the suites) there is no XMLHttpRequest, which fetch is built on:
// every request there fails as an unreachable address would.
// clang-format off
EM_JS(int, canFetch, (), { return typeof XMLHttpRequest === "undefined" ? 0 : 1; });
// clang-format on

void answer(HttpClient::Callback done, HttpResponse res) {
  MainThread::post([done = std::move(done), res = std::move(res)] { done(res); });
}

// One request in flight: owns what the browser reads (method, headers, body) until it answers.
struct Transfer {
  HttpRequest request;
  HttpClient::Callback done;
  std::vector<std::string> headerText;  // name, value, name, value...
  std::vector<const char*> headerPtrs;  // the same, null-terminated, as fetch wants them
  double startedMs = 0;
};

void finished(emscripten_fetch_t* f, bool transferred) {
  std::unique_ptr<Transfer> t(static_cast<Transfer*>(f->userData));
  HttpResponse res;
  if (transferred && f->status != 0) {
    if (f->numBytes > kMaxReplyBytes) {
      res.transportError = "reply too large";
    } else {
      res.status = f->status;
      res.body.assign(f->data, static_cast<size_t>(f->numBytes));
    }
  } else {
    // The browser tells a page nothing more: no route, refused, or not allowed for this origin.
    res.timedOut = emscripten_get_now() - t->startedMs >= t->request.totalTimeoutMs;
    res.transportError =
        res.timedOut ? "timed out" : "no answer (unreachable, or not allowed for this page's origin)";
  }
  emscripten_fetch_close(f);
  answer(std::move(t->done), std::move(res));
}

void onSuccess(emscripten_fetch_t* f) { finished(f, true); }
// An answer with an error status arrives here too; it is still the server's answer.
void onError(emscripten_fetch_t* f) { finished(f, f->status != 0); }

class FetchHttpClient final : public HttpClient {
 public:
  void send(HttpRequest request, Callback done) override {
    if (!isWebScheme(request.url) || !canFetch()) {
      HttpResponse res;
      res.transportError = isWebScheme(request.url) ? "no answer (this runtime cannot fetch)"
                                                    : "only http and https addresses";
      answer(std::move(done), std::move(res));
      return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    for (const std::string& h : t->request.headers) {
      const size_t colon = h.find(':');
      if (colon == std::string::npos) continue;
      const size_t v = h.find_first_not_of(' ', colon + 1);
      t->headerText.push_back(h.substr(0, colon));
      t->headerText.push_back(v == std::string::npos ? std::string() : h.substr(v));
    }
    for (const std::string& s : t->headerText) t->headerPtrs.push_back(s.c_str());
    t->headerPtrs.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, t->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = t->headerPtrs.data();
    if (t->request.method != "GET") {
      attr.requestData = t->request.body.data();
      attr.requestDataSize = t->request.body.size();
    }
    // The browser has one limit for the whole exchange; connecting is part of it.
    attr.timeoutMSecs = static_cast<unsigned long>(t->request.totalTimeoutMs);
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    t->startedMs = emscripten_get_now();
    const std::string url = t->request.url;
    attr.userData = t.release();
    emscripten_fetch(&attr, url.c_str());
  }
};

// libcurl cannot load in a page; this keeps its documented answer for every request.
class NoCurl final : public HttpClient {
 public:
  void send(HttpRequest, Callback done) override {
    HttpResponse res;
    res.transportError = "libcurl is not available in a browser page";
    answer(std::move(done), std::move(res));
  }
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<NoCurl>(); }
std::unique_ptr<HttpClient> makeSystemHttpClient() { return std::make_unique<FetchHttpClient>(); }

}  // namespace qv
