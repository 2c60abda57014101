#pragma once
// libcurl, opened on the first request rather than when the process starts: it
// brings its TLS and login stacks, about 25 shared libraries and 7 MB resident,
// that a window on the title or the run never uses.
#include <curl/curl.h>

#include <string>

namespace qv {

struct CurlLibrary {
  decltype(&curl_global_init) globalInit;
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_strerror) easyStrerror;
  decltype(&curl_slist_append) slistAppend;
  decltype(&curl_slist_free_all) slistFreeAll;
  decltype(&curl_multi_init) multiInit;
  decltype(&curl_multi_add_handle) multiAddHandle;
  decltype(&curl_multi_remove_handle) multiRemoveHandle;
  decltype(&curl_multi_perform) multiPerform;
  decltype(&curl_multi_info_read) multiInfoRead;
  decltype(&curl_multi_poll) multiPoll;
  decltype(&curl_multi_wakeup) multiWakeup;
  decltype(&curl_multi_cleanup) multiCleanup;
};

/// Opened and globally set up once, on first use from any thread (libcurl's
/// global set-up is thread-safe since 7.84). Null when it cannot be opened;
/// `why` then says why.
const CurlLibrary* curlLibrary(std::string* why = nullptr);

}  // namespace qv
