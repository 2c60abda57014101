/*
 * Runs HTTP requests on one worker thread that owns the libcurl transfers. send() queues a request
 * under a lock and wakes the worker, whose loop starts it, drives all running transfers and
 * collects the finished ones. finish() turns a libcurl result into a response and posts the
 * callback to the main thread, so callbacks never run on the worker. The queue is shared between
 * threads under the mutex, while the table of running transfers is touched by the worker alone.
 */
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/platform/http_client.h"

namespace qv {
namespace {

constexpr size_t kMaxReplyBytes = 1 << 20;

// Must stay at one heap address while it runs: libcurl keeps raw pointers to this object, its body
// text and its header list. Moving the owning unique_ptr does not move the object.
struct Transfer {
  HttpRequest request;
  HttpClient::Callback done;
  HttpResponse response;
  curl_slist* headers = nullptr;
  bool overflow = false;
};

// libcurl may call this many times per reply, so the cap is checked against the running total. A
// reply of exactly kMaxReplyBytes still passes.
size_t collect(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->response.body.size() + size * n > kMaxReplyBytes) {
    // libcurl reports the short count only as a write error; the flag lets finish() name the real
    // reason.
    t->overflow = true;
    return 0;  // aborts the transfer
  }
  t->response.body.append(data, size * n);
  return size * n;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // Started last, because loop() uses multi_ at once.
    worker_ = std::thread([this] { loop(); });
  }
  ~CurlHttpClient() override {
    stop_ = true;
    // Cuts short a poll in progress, so the join need not wait out its timeout. The multi handle
    // may be freed only after the join, when the worker has stopped using it.
    curl_multi_wakeup(multi_);
    worker_.join();
    curl_multi_cleanup(multi_);
  }

  void send(HttpRequest request, Callback done) override {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    {
      std::lock_guard lock(m_);
      queue_.push_back(std::move(t));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  void start(std::unique_ptr<Transfer> t) {
    CURL* e = curl_easy_init();
    const HttpRequest& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Keeps libcurl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.method != "GET") {
      // libcurl does not copy this buffer, so the body has to live in the Transfer until the
      // handle is cleaned up. The explicit size lets a body contain zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
    }
    // Small bodies go at once rather than after a wait for "100 Continue".
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& h : r.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(multi_, e);
    running_[e] = std::move(t);
  }

  // The result code is passed by value because the message it came from is no longer valid once
  // the handle is removed from multi_.
  void finish(CURL* e, CURLcode code) {
    auto it = running_.find(e);
    std::unique_ptr<Transfer> t = std::move(it->second);
    running_.erase(it);
    long status = 0;
    // Has to be read before the cleanup destroys the handle. The header list is freed after the
    // cleanup, as the handle refers to it until then.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi_, e);
    curl_easy_cleanup(e);
    curl_slist_free_all(t->headers);
    HttpResponse res = std::move(t->response);
    // An HTTP error is not a transport failure: a 404 arrives with CURLE_OK and keeps status 404
    // and its body. A real failure drops whatever part of the body had arrived.
    if (code != CURLE_OK) {
      res.status = 0;
      res.body.clear();
      res.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      res.transportError = t->overflow ? "reply too large" : curl_easy_strerror(code);
    } else {
      res.status = static_cast<int>(status);
    }
    MainThread::post([done = std::move(t->done), res = std::move(res)] { done(res); });
  }

  void loop() {
    while (!stop_) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      {
        std::lock_guard lock(m_);
        // Taking the whole queue in one swap keeps the lock short, so send() does not wait while
        // handles are set up.
        fresh.swap(queue_);
      }
      for (auto& t : fresh) start(std::move(t));
      int still = 0;
      curl_multi_perform(multi_, &still);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
      // Sleeps until there is socket activity, a wakeup or one second has passed. A wakeup sent
      // between the swap above and this call is remembered by libcurl, so a new request is not
      // left waiting.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Handles must leave the multi handle before the destructor frees it.
    for (auto& [e, t] : running_) {
      curl_multi_remove_handle(multi_, e);
      curl_easy_cleanup(e);
      curl_slist_free_all(t->headers);
    }
    running_.clear();
  }

  CURLM* multi_ = nullptr;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::deque<std::unique_ptr<Transfer>> queue_;
  std::map<CURL*, std::unique_ptr<Transfer>> running_;
};

std::unique_ptr<HttpClient>& slot() {
  static std::unique_ptr<HttpClient> c;
  return c;
}

}  // namespace

void Http::initGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient& Http::client() {
  // Built on first use, and again after install(nullptr) has emptied the slot.
  if (!slot()) slot() = makeCurlHttpClient();
  return *slot();
}

void Http::install(std::unique_ptr<HttpClient> client) { slot() = std::move(client); }

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace qv
