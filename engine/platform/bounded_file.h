#pragma once
// Reads a small file of outside input whole: only a regular file, and only up
// to a limit, so a FIFO, a device or a huge file can never block or flood start-up.
#include <cstddef>
#include <string>

namespace qv {

/// Fills `out` with the file's bytes. False with a short reason in `why`
/// ("is a folder", "is not a regular file", "is larger than N bytes", or the
/// system's error) when the file cannot be read whole.
bool readBoundedFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why);

}  // namespace qv
