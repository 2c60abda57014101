// Checked saves against a running quiver-server (or a balancer): records
// SAVES runs of the run scene headless, each on a fresh run ticket from the
// server (so every replay is its own and passes the header checks), then
// sends them all at once over CONNECTIONS connections and prints how many
// the server checked and stored per second, with p50 / p99 of a save.
// Recording is done before the clock starts. Not a test: nothing passes or fails.
//   quiver_verified_saves PORT [SAVES] [CONNECTIONS]
// The server needs --fast-runs (the runs are recorded faster than real time)
// and lifted ticket and check limits (every save comes from one address).
// Before Asio: this Boost's awaitable.hpp uses std::exchange without including it.
// clang-format off
#include <utility>
// clang-format on
#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "common/base64.h"
#include "game/run/run_names.h"
#include "headless/headless_runner.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// A window frame's step: whole ticks of the window loop's clock, as the server requires.
constexpr float kWindowStep = 34 / 2048.0f;
// Long enough to end in a game over without input, short enough to record quickly.
constexpr double kRunSeconds = 40;

struct Reply {
  int status = 0;
  std::string body;
};

Reply post(int port, const std::string& path, const std::string& body) {
  Reply out;
  try {
    boost::asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(120));
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)));
    http::request<http::string_body> req(http::verb::post, path, 11);
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    req.body() = body;
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    http::read(stream, buf, res);
    out.status = static_cast<int>(res.result_int());
    out.body = res.body();
  } catch (const std::exception&) {
    out.status = 0;  // no answer
  }
  return out;
}

/// One recorded run on a ticket of the server's, as a save body; empty when it failed.
std::string recordSave(int port, const std::string& dir, int i) {
  const Reply t = post(port, "/tickets", "{}");
  if (t.status != 201) {
    std::cerr << "no ticket: " << t.status << " " << t.body << "\n";
    return "";
  }
  headless::HeadlessOptions opt;
  opt.scene = scene::SampleScene;
  opt.seconds = kRunSeconds;
  opt.seed = static_cast<uint64_t>(i) + 1;
  opt.dataDir = dir + "/run" + std::to_string(i);
  opt.stepOf = [](long) { return kWindowStep; };
  opt.ticket = nlohmann::json::parse(t.body).value("ticket", "");
  headless::HeadlessResult result;
  std::string error;
  if (!headless::runHeadless(opt, result, error) || result.runScores.empty()) {
    std::cerr << "the run did not end: " << error << "\n";
    return "";
  }
  std::ifstream in(opt.dataDir + "/replays/best.qvr", std::ios::binary);
  const std::string replay{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return nlohmann::json{{"name", "bench" + std::to_string(i)},
                        {"score", result.runScores.front()},
                        {"replay", records::base64Encode(replay)}}
      .dump();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: quiver_verified_saves PORT [SAVES] [CONNECTIONS]\n";
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int saves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
  const int connections = argc > 3 ? std::max(1, std::atoi(argv[3])) : 4;
  char tmpl[] = "/tmp/quiver-verified-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  std::vector<std::string> bodies;
  for (int i = 0; i < saves; ++i)
    if (std::string b = recordSave(port, dir, i); !b.empty()) bodies.push_back(std::move(b));
  std::system(("rm -rf '" + dir + "'").c_str());
  if (bodies.empty()) return 1;

  std::atomic<size_t> next{0};
  std::mutex m;
  std::vector<double> latencies;
  std::map<std::string, int> refused;  // status and code of every save not stored
  const auto start = Clock::now();
  std::vector<std::thread> senders;
  for (int c = 0; c < connections; ++c)
    senders.emplace_back([&] {
      for (size_t i; (i = next++) < bodies.size();) {
        const auto sent = Clock::now();
        const Reply r = post(port, "/classes/HiScore", bodies[i]);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        std::lock_guard lock(m);
        latencies.push_back(ms);
        if (r.status != 201) {
          const auto j = nlohmann::json::parse(r.body, nullptr, false);
          refused[std::to_string(r.status) + " " + (j.is_object() ? j.value("code", "") : "")]++;
        }
      }
    });
  for (auto& t : senders) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  size_t stored = bodies.size();
  for (const auto& [what, n] : refused) stored -= static_cast<size_t>(n);
  std::printf("%10.1f saves/s   p50 %.0fms   p99 %.0fms   (%zu of %zu stored",
              static_cast<double>(stored) / seconds, percentile(latencies, 0.5), percentile(latencies, 0.99),
              stored, bodies.size());
  for (const auto& [what, n] : refused) std::printf("; %d %s", n, what.c_str());
  std::printf(")\n");
  return 0;
}
