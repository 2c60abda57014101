// quiver-server: the game's backend (accounts and the high-score records).
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/api.h"
#include "server/check_process.h"
#include "server/client_address.h"
#include "server/credentials.h"
#include "server/hash_pool.h"
#include "server/http_server.h"
#include "server/replay_verifier.h"
#include "server/storage.h"

namespace {

constexpr const char* kHelp = R"(usage: quiver-server [options]

Serves the game's accounts and high-score records over HTTP/1.1 with JSON bodies.

  --listen ADDR:PORT        address to listen on (default 127.0.0.1:8642; port 0 picks a free one).
                            Listening beyond this machine belongs behind a TLS proxy.
  --db FILE|URL             SQLite file (default quiver-server.db) or a PostgreSQL URL
                            (postgresql://user:password@host:port/dbname); the schema is
                            created or migrated at start, and one newer than this build
                            knows is refused
  --threads N               worker threads for requests (default 4; board queries have 2 more of their own)
  --hash-threads N          threads that hash passwords for log-in and sign-up, apart from the
                            request threads (default 2; the database has threads + hash-threads
                            connections)
  --hash-queue N            log-ins and sign-ups waiting for a hash at most; more are answered
                            "busy" (default 32)
  --io-threads N            threads reading and writing sockets (default 2)
  --max-body BYTES          largest request body accepted (default 16384; larger gets 413)
  --max-connections N       open connections at most (default 256; more get 503)
  --max-connections-per-address N  open connections from one client address at most (default 32)
  --first-byte-timeout SECONDS  a connection silent this long, new or kept alive, is closed (default 3)
  --read-timeout SECONDS    deadline for a request's header from its first byte and, separately,
                            its body (default 10)
  --trusted-proxy ADDR      a reverse proxy in front of this server: requests from ADDR count
                            against the address its X-Forwarded-For names (the rightmost entry
                            that is no trusted proxy); may be given more than once
  --session-days DAYS       how long a log-in lasts (default 30)
  --session-seconds S       the same in seconds (for tests)
  --auth-per-minute N       log-in and sign-up attempts per client address per minute (default 20)
  --auth-burst N            attempts a client may spend at once (default 10)
  --login-failures-per-minute N  failed log-ins on one name from one address per minute (default 2)
  --login-failure-burst N   failed log-ins on one name from one address at once (default 5)
  --name-per-minute N       failed log-ins on one name from all addresses per minute (default 10)
  --name-burst N            failed log-ins on one name from all addresses at once (default 20)
  --writes-per-minute N     record saves per client address per minute (default 30)
  --write-burst N           record saves a client may make at once (default 10)
  --record-writes-per-minute N  updates of one record per minute (default 6)
  --record-write-burst N    updates of one record at once (default 5)
  --trust-scores            store record saves without replaying their runs (tests, private boards)
  --verify-workers N        replays checked at once, one child process each (default 2)
  --verify-queue N          saves waiting for a check at most; more are answered "busy" (default 16)
  --verify-budget SECONDS   CPU time one replay may take before it is refused (default 20; also
                            the check process's RLIMIT_CPU)
  --verify-share N          checks of one client address queued or running at most (default 2)
  --verify-slice SECONDS    a check gives its worker up after this long to a waiting check of an
                            address that has spent less (default 0.3)
  --address-check-seconds N check seconds one address may spend at once (default 60)
  --address-check-seconds-per-minute N  check seconds an address earns back per minute (default 6)
  --max-replay BYTES        largest replay accepted (default 524288)
  --verifies-per-minute N   checked saves per client address per minute (default 10)
  --verify-burst N          checked saves a client may make at once (default 4)
  --board-refresh-ms MS     how often the board's kept answers are checked against writes made
                            by other instances on the database (default 50; writes made here
                            end them at once)
  --tickets-per-minute N    run tickets per client address per minute (default 30)
  --ticket-burst N          run tickets a client may take at once (default 10)
  --ticket-minutes M        how long a run ticket waits for its save (default 120)
  --fast-runs               accept runs longer than the time since their ticket (tests that play
                            faster than real time)
  --allow-origin ORIGIN     a web page origin (http[s]://host[:port]) whose scripts may call the
                            API, as the browser build's page does; repeat for several
  --help                    this text

Prints "listening on ADDR:PORT" once it serves. SIGINT or SIGTERM stops it.
)";

int fail(const std::string& msg) {
  std::fprintf(stderr, "quiver-server: %s\n", msg.c_str());
  return 2;
}

bool number(const char* s, double& out, double min) {
  if (!s || !*s) return false;
  char* end = nullptr;
  out = std::strtod(s, &end);
  return *end == '\0' && out >= min && out < 1e12;
}

}  // namespace

int main(int argc, char** argv) {
  // The child mode that replays one run for a score check (see ReplayVerifier).
  if (argc >= 2 && std::string(argv[1]) == "--verify-replay")
    return qserver::verifyReplayMain(qserver::checkLimitsFromArgs(argc, argv));
  qserver::HttpConfig http;
  qserver::VerifyConfig verify;
  bool trustScores = false;
  int hashThreads = 2, hashQueue = 32;
  qserver::ApiLimits limits;
  std::string db = "quiver-server.db";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    double n = 0;
    auto numeric = [&](double min) {
      ++i;
      if (!number(v, n, min))
        throw std::invalid_argument(a + " needs a number of at least " + std::to_string(min));
      return n;
    };
    try {
      if (a == "--help" || a == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
      } else if (a == "--allow-origin") {
        ++i;
        const std::string o = v ? v : "";
        // Exactly what a browser sends as Origin: a scheme, a host, maybe a port; no path.
        const size_t host = o.find("://");
        const bool shaped =
            (o.rfind("http://", 0) == 0 || o.rfind("https://", 0) == 0) && host + 3 < o.size() &&
            o.find('/', host + 3) == std::string::npos &&
            std::none_of(o.begin(), o.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
        if (!shaped) return fail("--allow-origin needs an origin like http://127.0.0.1:8080 (no path)");
        http.allowedOrigins.push_back(o);
      } else if (a == "--listen") {
        ++i;
        const std::string s = v ? v : "";
        const size_t colon = s.rfind(':');
        double port = 0;
        if (colon == std::string::npos || !number(s.c_str() + colon + 1, port, 0) || port > 65535)
          return fail("--listen needs ADDR:PORT");
        http.address = s.substr(0, colon);
        if (http.address.size() > 2 && http.address.front() == '[')
          http.address = http.address.substr(1, http.address.size() - 2);
        http.port = static_cast<uint16_t>(port);
      } else if (a == "--db") {
        ++i;
        if (!v || !*v) return fail("--db needs a file or a postgresql:// URL");
        db = v;
      } else if (a == "--threads") {
        http.workerThreads = static_cast<int>(numeric(1));
      } else if (a == "--io-threads") {
        http.ioThreads = static_cast<int>(numeric(1));
      } else if (a == "--max-body") {
        http.maxBodyBytes = static_cast<size_t>(numeric(64));
      } else if (a == "--max-connections") {
        http.maxConnections = static_cast<int>(numeric(1));
      } else if (a == "--max-connections-per-address") {
        http.maxConnectionsPerAddress = static_cast<int>(numeric(1));
      } else if (a == "--first-byte-timeout") {
        http.firstByteTimeout = std::chrono::milliseconds(static_cast<int64_t>(numeric(0.1) * 1000));
      } else if (a == "--read-timeout") {
        http.headerTimeout = http.bodyTimeout =
            std::chrono::milliseconds(static_cast<int64_t>(numeric(0.1) * 1000));
      } else if (a == "--trusted-proxy") {
        ++i;
        const auto proxy = qserver::canonicalAddress(v ? v : "");
        if (!proxy) return fail("--trusted-proxy needs an IP address");
        http.trustedProxies.push_back(*proxy);
      } else if (a == "--session-days") {
        limits.sessionSeconds = static_cast<int64_t>(numeric(0.001) * 86400);
      } else if (a == "--session-seconds") {
        limits.sessionSeconds = static_cast<int64_t>(numeric(1));
      } else if (a == "--auth-per-minute") {
        limits.authPerMinutePerClient = numeric(0);
      } else if (a == "--auth-burst") {
        limits.authBurstPerClient = numeric(1);
      } else if (a == "--hash-threads") {
        hashThreads = static_cast<int>(numeric(1));
      } else if (a == "--hash-queue") {
        hashQueue = static_cast<int>(numeric(1));
      } else if (a == "--login-failures-per-minute") {
        limits.failuresPerMinutePerNameAndClient = numeric(0);
      } else if (a == "--login-failure-burst") {
        limits.failureBurstPerNameAndClient = numeric(1);
      } else if (a == "--name-per-minute") {
        limits.authPerMinutePerName = numeric(0);
      } else if (a == "--name-burst") {
        limits.authBurstPerName = numeric(1);
      } else if (a == "--writes-per-minute") {
        limits.writesPerMinutePerClient = numeric(0);
      } else if (a == "--write-burst") {
        limits.writeBurstPerClient = numeric(1);
      } else if (a == "--record-writes-per-minute") {
        limits.writesPerMinutePerRecord = numeric(0);
      } else if (a == "--record-write-burst") {
        limits.writeBurstPerRecord = numeric(1);
      } else if (a == "--trust-scores") {
        trustScores = true;
      } else if (a == "--verify-workers") {
        verify.workers = static_cast<int>(numeric(1));
      } else if (a == "--verify-queue") {
        verify.queue = static_cast<int>(numeric(0));
      } else if (a == "--verify-budget") {
        verify.budget = std::chrono::milliseconds(static_cast<int64_t>(numeric(0.1) * 1000));
      } else if (a == "--verify-share") {
        verify.perAddress = static_cast<int>(numeric(1));
      } else if (a == "--verify-slice") {
        verify.slice = std::chrono::milliseconds(static_cast<int64_t>(numeric(0.01) * 1000));
      } else if (a == "--address-check-seconds") {
        verify.addressSeconds = numeric(0.1);
      } else if (a == "--address-check-seconds-per-minute") {
        verify.addressSecondsPerMinute = numeric(0);
      } else if (a == "--max-replay") {
        limits.maxReplayBytes = static_cast<size_t>(numeric(64));
        http.maxSaveBodyBytes = limits.maxReplayBytes / 3 * 4 + 4096;
      } else if (a == "--board-refresh-ms") {
        limits.boardRefresh = std::chrono::milliseconds(static_cast<int64_t>(numeric(1)));
      } else if (a == "--verifies-per-minute") {
        limits.verifiesPerMinutePerClient = numeric(0);
      } else if (a == "--fast-runs") {
        limits.runsWithinTicketTime = false;
      } else if (a == "--tickets-per-minute") {
        limits.ticketsPerMinutePerClient = numeric(0);
      } else if (a == "--ticket-burst") {
        limits.ticketBurstPerClient = numeric(1);
      } else if (a == "--ticket-minutes") {
        limits.ticketSeconds = static_cast<int64_t>(numeric(0.01) * 60);
      } else if (a == "--verify-burst") {
        limits.verifyBurstPerClient = numeric(1);
      } else {
        return fail("unknown option " + a + " (see --help)");
      }
    } catch (const std::invalid_argument& e) {
      return fail(e.what());
    }
  }
  if (!qserver::initCredentials()) return fail("libsodium could not start");
  try {
    auto storage = qserver::openStorage(db, http.workerThreads + http.readerThreads + hashThreads);
    qserver::Api api(*storage, limits);
    qserver::HttpServer server(http, api);
    // Made after the server and so gone before it: their answers are posted to the server's sockets.
    qserver::HashPool hashing(hashThreads, hashQueue);
    api.setHashPool(&hashing);
    std::unique_ptr<qserver::ReplayVerifier> verifier;
    if (!trustScores) {
      verifier = std::make_unique<qserver::ReplayVerifier>(verify);
      api.setVerifier(verifier.get());
    }
    // Gone before the verifier: the sweeper of checks other instances left stops first.
    struct StopChecks {
      qserver::Api& api;
      ~StopChecks() { api.setVerifier(nullptr); }
    } stopChecks{api};
    server.listen();
    // The database target is not echoed: a PostgreSQL URL may carry a password.
    std::cout << (trustScores ? "scores are trusted" : "scores are checked by replaying their runs") << "\n"
              << "listening on " << http.address << ":" << server.port() << std::endl;
    server.run();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return 0;
}
