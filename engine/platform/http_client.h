#pragma once
// The HTTP client the game's online services use. Requests go to a worker
// thread (libcurl's multi interface) or to the page's fetch; each reply reaches
// its callback on the main thread through MainThread, between frames. Nothing
// here blocks a frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::vector<std::string> headers;  // "Name: value"
  long connectTimeoutMs = 4000;
  long totalTimeoutMs = 10000;
};

struct HttpResponse {
  int status = 0;  // 0 when no answer came (see transportError)
  std::string body;
  bool timedOut = false;
  std::string transportError;  // empty when the server answered
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  virtual ~HttpClient() = default;
  /// Any time on the main thread; `done` runs later on the main thread, once.
  virtual void send(HttpRequest request, Callback done) = 0;
};

/// The process's client: the system's unless a test installed another.
class Http {
 public:
  static HttpClient& client();
  /// Replaces the client (tests: a scripted one). Null goes back to the system's.
  static void install(std::unique_ptr<HttpClient> client);
};

/// libcurl on one worker thread, opened with the first client. Only http and
/// https, no redirects, TLS verification on, replies capped at 1 MiB. Without
/// libcurl (always in a page) every request fails with the reason as its transport error.
std::unique_ptr<HttpClient> makeCurlHttpClient();

/// The target's client: libcurl on the desktop; in a page the browser's fetch,
/// with the same limits (the server must allow the page's origin).
std::unique_ptr<HttpClient> makeSystemHttpClient();

}  // namespace qv
