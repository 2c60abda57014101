/*
 * Asks fontconfig for a bold Japanese face and reports its file and face index, after checking
 * that the match really has both a kana and a kanji.
 */
#include "engine/sdl/font_locator.h"

#include <fontconfig/fontconfig.h>

namespace qv::sdl {
namespace {

// "あ" and "字": a face without both cannot show the game's texts.
bool coversJapanese(FcPattern* p) {
  FcCharSet* cs = nullptr;
  if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
  return FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x5B57);
}

}  // namespace

bool findJapaneseFont(FontFile& out, std::string& error) {
  // Set up front so that each failing return carries it; cleared on success.
  error = "no Japanese font found through fontconfig: install the fonts-noto-cjk package";
  if (!FcInit()) return false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK JP:lang=ja:weight=bold"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  bool ok = false;
  // FcFontMatch returns the closest installed font, which need not be the one asked for or cover
  // Japanese.
  if (match && coversJapanese(match)) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      out.path = reinterpret_cast<const char*>(file);
      out.index = index;
      ok = true;
    }
  }
  // `file` points into this pattern, so it has to be read before this call.
  if (match) FcPatternDestroy(match);
  if (ok) error.clear();
  return ok;
}

}  // namespace qv::sdl
