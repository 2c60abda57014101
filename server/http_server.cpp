#include "server/http_server.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "server/http_request.h"

namespace qserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Shared {
  HttpConfig config;
  Api& api;
  asio::thread_pool workers;
  std::atomic<int> open{0};
  Shared(HttpConfig c, Api& a)
      : config(std::move(c)), api(a), workers(static_cast<size_t>(config.workerThreads)) {}
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Shared& shared)
      : stream_(std::move(socket)), shared_(shared), deadline_(stream_.get_executor()) {
    ++shared_.open;
    beast::error_code ec;
    auto peer = stream_.socket().remote_endpoint(ec);
    client_ = ec ? "unknown" : peer.address().to_string();
  }
  ~Connection() { --shared_.open; }

  void start() { readHeader(); }

 private:
  void readHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(shared_.config.maxHeaderBytes));
    parser_->body_limit(shared_.config.maxBodyBytes);
    arm(shared_.config.headerTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
  }

  /// The read deadline. beast's own stream expiry closes the socket, which
  /// leaves no way to say 408, so reads run under this timer instead.
  void arm(std::chrono::milliseconds d) {
    const uint64_t gen = ++generation_;
    timedOut_ = false;
    deadline_.expires_after(d);
    deadline_.async_wait([weak = weak_from_this(), gen](beast::error_code ec) {
      auto self = weak.lock();
      if (ec || !self || self->generation_ != gen) return;
      self->timedOut_ = true;
      beast::error_code ignored;
      // A byte that lands as the timer fires completes the pending read before
      // cancel() can reach it, and the read that follows would go on unbounded:
      // shutting the receiving side ends that one too.
      self->stream_.socket().cancel(ignored);
      self->stream_.socket().shutdown(tcp::socket::shutdown_receive, ignored);
    });
  }
  void disarm() {
    ++generation_;
    deadline_.cancel();
  }

  void onHeader(beast::error_code ec) {
    if (ec) return refuse(ec);
    if (parser_->is_done()) return dispatch();
    // Record saves carry a replay: their bodies may be larger than any other request's.
    const auto& head = parser_->get();
    const std::string_view target(head.target().data(), head.target().size());
    if ((head.method() == http::verb::post || head.method() == http::verb::put) &&
        target.rfind("/classes/", 0) == 0 && target.find("/query") == std::string_view::npos)
      parser_->body_limit(std::max(shared_.config.maxBodyBytes, shared_.config.maxSaveBodyBytes));
    arm(shared_.config.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
  }

  void onBody(beast::error_code ec) {
    if (ec) return refuse(ec);
    dispatch();
  }

  /// A read that failed: a clear answer where one helps, then the socket closes.
  void refuse(beast::error_code ec) {
    const bool timedOut = timedOut_;
    disarm();
    if (timedOut) {
      // An idle keep-alive connection just ends; a half-sent request hears why.
      if (buffer_.size() == 0 && !parser_->got_some()) return close();
      return send(apiError(408, "timeout"), false);
    }
    if (ec == http::error::end_of_stream || ec == asio::error::connection_reset || ec == asio::error::eof ||
        ec == asio::error::operation_aborted)
      return close();
    if (ec == http::error::body_limit) return send(apiError(413, "too_large"), false);
    if (ec == http::error::header_limit)
      return send(apiError(431, "too_large"), false);
    send(apiError(400, "bad_json"), false);
  }

  // The request's origin when it is one the server lets call it, else empty.
  std::string allowedOrigin(const http::request<http::string_body>& req) const {
    const auto origin = req.find(http::field::origin);
    if (origin == req.end()) return {};
    const std::string o(origin->value());
    const auto& allowed = shared_.config.allowedOrigins;
    return std::find(allowed.begin(), allowed.end(), o) != allowed.end() ? o : std::string();
  }

  void dispatch() {
    disarm();
    auto& req = parser_->get();
    const bool keepAlive = req.keep_alive();
    std::string origin = allowedOrigin(req);
    if (req.method() == http::verb::options) {
      // A browser asks before a call with a JSON body or a log-in token; only
      // allowed origins hear yes. Nothing reaches the API.
      ApiResponse res = origin.empty() ? apiError(403, "origin") : ApiResponse{204, ""};
      return send(std::move(res), keepAlive, origin, true);
    }
    ApiRequest r = apiRequestFrom(req, client_);
    asio::post(shared_.workers, [self = shared_from_this(), r = std::move(r), keepAlive, origin] {
      // A save whose replay is checked answers later, from a verifier thread,
      // so no request thread waits on a replay.
      self->shared_.api.handleAsync(r, [self, keepAlive, origin](ApiResponse res) {
        asio::post(self->stream_.get_executor(), [self, res = std::move(res), keepAlive, origin]() mutable {
          self->send(std::move(res), keepAlive, origin);
        });
      });
    });
  }

  void send(ApiResponse res, bool keepAlive, const std::string& origin = {}, bool preflight = false) {
    auto msg = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(res.status), 11);
    msg->set(http::field::server, "quiver-server");
    if (!res.body.empty() || res.status != 204)
      msg->set(http::field::content_type, "application/json; charset=utf-8");
    msg->set(http::field::cache_control, "no-store");
    if (!shared_.config.allowedOrigins.empty()) msg->set(http::field::vary, "Origin");
    if (!origin.empty()) {
      msg->set(http::field::access_control_allow_origin, origin);
      if (preflight) {
        msg->set(http::field::access_control_allow_methods, "GET, POST, PUT, DELETE");
        msg->set(http::field::access_control_allow_headers, "Content-Type, Accept, Authorization");
        msg->set(http::field::access_control_max_age, "600");
      }
    }
    if (res.retryAfter > 0) msg->set(http::field::retry_after, std::to_string(res.retryAfter));
    msg->keep_alive(keepAlive);
    msg->body() = std::move(res.body);
    msg->prepare_payload();
    stream_.expires_after(shared_.config.writeTimeout);
    http::async_write(stream_, *msg,
                      [self = shared_from_this(), msg, keepAlive](beast::error_code ec, size_t) {
                        if (ec || !keepAlive) return self->close();
                        self->stream_.expires_never();
                        self->readHeader();
                      });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  Shared& shared_;
  beast::flat_buffer buffer_{16 * 1024};
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string client_;
  asio::steady_timer deadline_;
  uint64_t generation_ = 0;
  bool timedOut_ = false;
};

/// Over the connection cap: one short answer, then the socket closes.
void turnAway(tcp::socket socket) {
  static const std::string kBusy = [] {
    const std::string body = apiError(503, "busy").body;
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
           "Connection: close\r\nRetry-After: 1\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }();
  auto s = std::make_shared<tcp::socket>(std::move(socket));
  asio::async_write(*s, asio::buffer(kBusy), [s](boost::system::error_code, size_t) {
    boost::system::error_code ignored;
    s->shutdown(tcp::socket::shutdown_both, ignored);
    s->close(ignored);
  });
}

}  // namespace

struct HttpServer::Impl {
  Shared shared;
  asio::io_context ioc;
  tcp::acceptor acceptor{ioc};
  asio::signal_set signals{ioc, SIGINT, SIGTERM};

  Impl(HttpConfig c, Api& api) : shared(std::move(c), api) {}

  void accept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](boost::system::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        if (shared.open.load() >= shared.config.maxConnections)
          turnAway(std::move(socket));
        else
          std::make_shared<Connection>(std::move(socket), shared)->start();
      }
      accept();
    });
  }
};

HttpServer::HttpServer(HttpConfig config, Api& api) : impl_(std::make_unique<Impl>(std::move(config), api)) {}
HttpServer::~HttpServer() { impl_->shared.workers.join(); }

void HttpServer::listen() {
  const auto& c = impl_->shared.config;
  tcp::endpoint ep(asio::ip::make_address(c.address), c.port);
  auto& a = impl_->acceptor;
  a.open(ep.protocol());
  a.set_option(asio::socket_base::reuse_address(true));
  a.bind(ep);
  a.listen(asio::socket_base::max_listen_connections);
}

uint16_t HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::run() {
  impl_->signals.async_wait([this](boost::system::error_code, int) { stop(); });
  impl_->accept();
  std::vector<std::thread> threads;
  for (int i = 1; i < impl_->shared.config.ioThreads; ++i) threads.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (auto& t : threads) t.join();
}

void HttpServer::stop() {
  asio::post(impl_->ioc, [this] {
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->signals.cancel(ignored);
    impl_->ioc.stop();
  });
}

}  // namespace qserver
