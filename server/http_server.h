#pragma once
// HTTP/1.1 over Boost.Beast. Reading is asynchronous on a few I/O threads and
// every read has a deadline, so a slow or silent client holds one socket and
// nothing else; the API's work (password hashing, storage) runs on a separate
// worker pool. Caps: header size, body size, open connections.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>  // Boost 1.74 asio uses std::exchange without including it
#include <vector>

#include "server/api.h"

namespace qserver {

struct HttpConfig {
  std::string address = "127.0.0.1";
  uint16_t port = 8642;
  size_t maxHeaderBytes = 8 * 1024;
  size_t maxBodyBytes = 16 * 1024;
  size_t maxSaveBodyBytes = 400 * 1024;            // a record save with its replay (base64)
  std::chrono::milliseconds headerTimeout{10000};  // also the keep-alive idle limit
  std::chrono::milliseconds bodyTimeout{10000};
  std::chrono::milliseconds writeTimeout{10000};
  int maxConnections = 256;
  int ioThreads = 2;
  int workerThreads = 4;
  /// Web page origins ("http://host:port") whose scripts may call the API: their
  /// requests get CORS answers. Empty: none (browsers then refuse to read answers).
  std::vector<std::string> allowedOrigins;
};

class HttpServer {
 public:
  HttpServer(HttpConfig config, Api& api);
  ~HttpServer();
  /// Binds and listens; throws with the reason when the address is refused.
  void listen();
  /// The bound port (useful with port 0).
  uint16_t port() const;
  /// Serves until stop() or SIGINT / SIGTERM.
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qserver
