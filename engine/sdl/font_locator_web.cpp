// A page has no font service: the Japanese font ships with the page's files, cut
// down to the characters the game shows (the build makes it).
#include <filesystem>

#include "engine/sdl/font_locator.h"

namespace qv::sdl {

bool findJapaneseFont(FontFile& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(QUIVER_WEB_FONT, ec)) {
    error = std::string("the page's Japanese font ") + QUIVER_WEB_FONT + " is missing";
    return false;
  }
  out.path = QUIVER_WEB_FONT;
  out.index = 0;
  return true;
}

}  // namespace qv::sdl
