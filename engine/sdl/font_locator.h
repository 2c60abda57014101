#pragma once
// Finds a Japanese-capable font through fontconfig.
#include <string>

namespace qv::sdl {

struct FontFile {
  std::string path;
  int index = 0;  // face inside a collection (.ttc)
};

/// Asks fontconfig for a font covering Japanese (kana and kanji). False with a
/// one-line `error` naming the package to install when none is found.
bool findJapaneseFont(FontFile& out, std::string& error);

}  // namespace qv::sdl
