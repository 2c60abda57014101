/*
 * Answers true for any path, even one that does not exist.
 */
#include "engine/platform/file_arrival.h"

namespace qv {

bool fileArrived(const std::string&) { return true; }

}  // namespace qv
