#include "engine/platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

bool readBoundedFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
  out.clear();
  why.clear();
  // Non-blocking, so opening a FIFO returns at once; the type is checked on
  // what was opened, not on the name, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    why = "is a folder";
  else if (!S_ISREG(st.st_mode))
    why = "is not a regular file";
  else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    why = "is larger than " + std::to_string(maxBytes) + " bytes";
  bool ok = why.empty();
  char buf[8192];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else if (out.size() + static_cast<size_t>(n) > maxBytes) {  // grew while being read
      why = "is larger than " + std::to_string(maxBytes) + " bytes";
      ok = false;
    } else {
      out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

}  // namespace qv
