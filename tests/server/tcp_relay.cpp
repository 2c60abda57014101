#include "tests/server/tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace qtest {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool sendAll(int fd, const char* p, ssize_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, static_cast<size_t>(n), MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= w;
  }
  return true;
}

}  // namespace

TcpRelay::TcpRelay(int targetPort) : target_(targetPort) {
  listen_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(0);
  socklen_t len = sizeof a;
  if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0 ||
      getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("relay: cannot listen");
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { loop(); });
}

TcpRelay::~TcpRelay() {
  stop_ = true;
  thread_.join();
  close(listen_);
}

void TcpRelay::cut() {
  down_ = true;
  const int asked = ++cutsAsked_;
  while (cutsDone_.load() < asked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TcpRelay::restore() { down_ = false; }

void TcpRelay::loop() {
  struct Pair {
    int a, b;
  };
  std::vector<Pair> pairs;
  auto drop = [](Pair& p) {
    close(p.a);
    close(p.b);
    p.a = p.b = -1;
  };
  while (!stop_) {
    if (cutsDone_.load() < cutsAsked_.load()) {
      for (Pair& p : pairs) drop(p);
      pairs.clear();
      cutsDone_ = cutsAsked_.load();
    }
    std::vector<pollfd> fds = {{listen_, POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.a, POLLIN, 0});
      fds.push_back({p.b, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), 20) <= 0) continue;
    const size_t polled = pairs.size();  // a pair accepted below has no poll entry yet
    if (fds[0].revents & POLLIN) {
      const int client = accept(listen_, nullptr, nullptr);
      if (client >= 0 && down_) {
        close(client);  // out of reach: the connection ends at once
      } else if (client >= 0) {
        const int upstream = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in t = loopback(target_);
        if (connect(upstream, reinterpret_cast<sockaddr*>(&t), sizeof t) == 0) {
          pairs.push_back({client, upstream});
        } else {
          close(client);
          close(upstream);
        }
      }
    }
    for (size_t i = 0; i < polled; ++i) {
      Pair& p = pairs[i];
      for (int side = 0; side < 2 && p.a >= 0; ++side) {
        const pollfd& f = fds[1 + 2 * i + side];
        if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[16384];
        const ssize_t n = recv(f.fd, buf, sizeof buf, 0);
        if (n <= 0 || !sendAll(side == 0 ? p.b : p.a, buf, n)) drop(p);
      }
    }
    std::erase_if(pairs, [](const Pair& p) { return p.a < 0; });
  }
  for (Pair& p : pairs) drop(p);
}

std::string withHostPort(const std::string& url, const std::string& hostPort) {
  const size_t at = url.rfind('@');
  const size_t from = at == std::string::npos ? url.find("://") + 3 : at + 1;
  const size_t to = url.find('/', from);
  return url.substr(0, from) + hostPort + (to == std::string::npos ? "" : url.substr(to));
}

int urlPort(const std::string& url) {
  const size_t at = url.rfind('@');
  const size_t from = at == std::string::npos ? url.find("://") + 3 : at + 1;
  const size_t colon = url.find(':', from);
  return std::stoi(url.substr(colon + 1));
}

}  // namespace qtest
