#pragma once
// Files that arrive after the program starts. On the desktop every file is
// there from the start. A page leaves some out of its first download (the
// backgrounds): the first ask for one starts its download.
#include <string>

namespace qv {

/// Whether the file at `path` can be read now; false while it is downloading.
/// A file that fails to arrive counts as arrived (and then reads as missing).
bool fileArrived(const std::string& path);

}  // namespace qv
