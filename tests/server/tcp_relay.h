#pragma once
// A loopback TCP relay between the server and its database, so a test can
// take the database out of reach and bring it back without stopping it.
#include <atomic>
#include <string>
#include <thread>

namespace qtest {

class TcpRelay {
 public:
  /// Relays connections on a free loopback port to 127.0.0.1:targetPort.
  explicit TcpRelay(int targetPort);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int port() const { return port_; }
  /// Drops every relayed connection and hangs up on new ones; returns once done.
  void cut();
  /// Relays new connections again.
  void restore();

 private:
  void loop();
  int listen_ = -1;
  int port_ = 0;
  int target_ = 0;
  std::atomic<bool> down_{false}, stop_{false};
  std::atomic<int> cutsAsked_{0}, cutsDone_{0};
  std::thread thread_;
};

/// `url` (postgresql://user:password@host:port/db) with its host and port replaced.
std::string withHostPort(const std::string& url, const std::string& hostPort);
/// The port of such a URL.
int urlPort(const std::string& url);

}  // namespace qtest
