#pragma once
// Makes files just written last across restarts. On the desktop the file system
// already does; a page's files live in memory, copied to the browser's IndexedDB
// here (the save store calls it after every committed save).
namespace qv {

void persistWrittenFiles();

}  // namespace qv
