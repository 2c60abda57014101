#pragma once
// HTTP/1.1 over Boost.Beast's parser. Reading is asynchronous on a few I/O
// threads, each with its own io_context and its share of the connections, and
// every read has a deadline, so a slow or silent client holds one socket and
// nothing else; the API's work (password hashing, storage) runs on a separate
// worker pool, except a read of an unchanged board, answered on the I/O
// thread. Caps: header size, body size, open connections in all and per
// client address.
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
  size_t maxSaveBodyBytes = records::kMaxSentReplayBytes / 3 * 4 + 4096;  // a save with its replay (base64)
  /// A connection (new or kept alive) that sends nothing for this long is closed:
  /// an idle socket holds a slot, and the slots are few.
  std::chrono::milliseconds firstByteTimeout{3000};
  std::chrono::milliseconds headerTimeout{10000};  // from the first byte to the header's end
  std::chrono::milliseconds bodyTimeout{10000};
  std::chrono::milliseconds writeTimeout{10000};
  int maxConnections = 256;
  int maxConnectionsPerAddress = 32;  // one client address's share of them
  int ioThreads = 2;
  int workerThreads = 4;
  /// Threads of their own for board queries the kept answers cannot serve, so a
  /// read never queues behind writes that wait on the disk.
  int readerThreads = 2;
  /// Web page origins ("http://host:port") whose scripts may call the API: their
  /// requests get CORS answers. Empty: none (browsers then refuse to read answers).
  std::vector<std::string> allowedOrigins;
  /// Peers whose X-Forwarded-For names the client (canonical addresses).
  std::vector<std::string> trustedProxies;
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
