#pragma once
// Outside input echoed in a message: quoted, with control bytes and
// broken UTF-8 written as \xNN (no terminal escape sequence gets through) and
// cut short, so a 10 MB token cannot flood the terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

std::string quoted(std::string_view raw, size_t maxBytes = 64);

}  // namespace qv
