#pragma once
// Cases that need what a browser page does not have (threads, child processes,
// sockets, a system browser) skip themselves in the browser build's suites and
// say why, so a skipped case is always visible in the report.
#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#define QV_SKIP_IN_BROWSER(what) GTEST_SKIP() << "the browser build has no " what
#else
#define QV_SKIP_IN_BROWSER(what) static_cast<void>(0)
#endif

// For one row of a table: true in the browser build, whose files sit on the host
// through node, where special files (a FIFO) are plain files.
#if defined(__EMSCRIPTEN__)
constexpr bool kBrowserBuild = true;
#else
constexpr bool kBrowserBuild = false;
#endif
