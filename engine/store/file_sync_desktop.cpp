#include "engine/store/file_sync.h"

namespace qv {

void persistWrittenFiles() {}

}  // namespace qv
