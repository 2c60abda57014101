/*
 * Cuts marked-up text into lines of coloured, scaled runs, and turns strings into white SDL
 * textures that are kept for reuse. The parser is independent of the cache. Opening, measuring and
 * rendering share one face through font(), which loads it on first use and resizes it when another
 * size is asked for. The map and the recency list hold the same keys, so a key must enter and
 * leave both together.
 */
#include "engine/sdl/text_cache.h"

#include <cstdlib>
#include <map>

#include "engine/core/log.h"

namespace qv::sdl {
namespace {

bool parseColor(const std::string& v, glm::vec4& out) {
  static const std::map<std::string, glm::vec4> named = {
      {"red", {1, 0.2f, 0.2f, 1}},   {"yellow", {1, 0.9f, 0.2f, 1}}, {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},       {"blue", {0.3f, 0.5f, 1, 1}},   {"green", {0.3f, 0.9f, 0.3f, 1}},
      {"orange", {1, 0.6f, 0.1f, 1}}};
  if (auto it = named.find(v); it != named.end()) {
    out = it->second;
    return true;
  }
  // The sizes count the '#', so six or eight digits pass; testing them first also keeps v[0] from
  // being read on an empty string.
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  const unsigned long n = std::strtoul(v.c_str() + 1, nullptr, 16);
  if (v.size() == 7) {
    // "#FF8000" gives n = 0xFF8000, whose bytes 255, 128 and 0 become 1, 0.502 and 0, with alpha
    // 1.
    out = {((n >> 16) & 255) / 255.0f, ((n >> 8) & 255) / 255.0f, (n & 255) / 255.0f, 1};
  } else {
    out = {((n >> 24) & 255) / 255.0f, ((n >> 16) & 255) / 255.0f, ((n >> 8) & 255) / 255.0f,
           (n & 255) / 255.0f};
  }
  return true;
}

}  // namespace

std::vector<std::vector<TextRun>> parseRichText(const std::string& text, bool rich, glm::vec4 baseColor,
                                                float baseSize) {
  std::vector<std::vector<TextRun>> lines(1);
  std::vector<glm::vec4> colors{baseColor};
  std::vector<float> sizes{1};
  std::string run;
  // Must run before either stack changes, because the pending run takes the colour and size on top
  // at that moment.
  auto flush = [&] {
    if (!run.empty()) lines.back().push_back({run, colors.back(), sizes.back()});
    run.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\n') {
      flush();
      lines.emplace_back();
      continue;
    }
    if (rich && ch == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string::npos) {
        const std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        glm::vec4 c;
        if (tag.rfind("color=", 0) == 0 && parseColor(tag.substr(6), c)) {
          flush();
          // A label faded to alpha 0.5 keeps its opaque coloured runs at 0.5 too.
          c.a *= baseColor.a;
          colors.push_back(c);
        } else if (tag == "/color") {
          flush();
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.rfind("size=", 0) == 0) {
          flush();
          const float s = std::strtof(tag.c_str() + 5, nullptr);
          // With baseSize 40, size=60 gives 1.5. The scale is relative to the label, not to an
          // enclosing size tag.
          sizes.push_back(s > 0 && baseSize > 0 ? s / baseSize : 1);
        } else if (tag == "/size") {
          flush();
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
          // The face is already bold; emphasis tags are accepted and drawn plainly.
        } else {
          // An unknown tag or a rejected colour stays in the text as typed.
          known = false;
        }
        if (known) {
          i = close;
          continue;
        }
      }
    }
    run += ch;
  }
  flush();
  return lines;
}

TextCache::~TextCache() {
  for (auto& [k, s] : entries_) {
    if (s.e.texture) SDL_DestroyTexture(s.e.texture);
  }
  if (font_) TTF_CloseFont(font_);
}

bool TextCache::open(std::string& error) {
  if (!font(32)) {
    error = "cannot open the Japanese font " + path_ + ": " + TTF_GetError() + " (install fonts-noto-cjk)";
    return false;
  }
  return true;
}

TTF_Font* TextCache::font(int px) {
  if (!font_) {
    font_ = TTF_OpenFontIndex(path_.c_str(), px, index_);
    if (!font_) return nullptr;
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    fontPx_ = px;
  }
  // fontPx_ changes only after a successful resize, so a failed one is tried again on the next
  // call.
  if (px != fontPx_) {
    if (TTF_SetFontSize(font_, px) != 0) return nullptr;
    fontPx_ = px;
  }
  return font_;
}

float TextCache::width(const std::string& text, int px) {
  if (text.empty() || px <= 0) return 0;
  TTF_Font* f = font(px);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

const TextCache::Entry& TextCache::get(const std::string& text, int px) {
  static const Entry empty;
  if (text.empty() || px <= 0) return empty;
  const std::string key = std::to_string(px) + '\x1f' + text;
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Splicing relinks the node without invalidating the iterator held in the slot.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.e;
  }
  // Evicting before the insert keeps the map at kMaxEntries or fewer.
  if (entries_.size() >= kMaxEntries) {
    auto old = entries_.find(lru_.back());
    if (old->second.e.texture) SDL_DestroyTexture(old->second.e.texture);
    entries_.erase(old);
    lru_.pop_back();
  }
  Entry e;
  if (TTF_Font* f = font(px)) {
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
      e.texture = SDL_CreateTextureFromSurface(renderer_, s);
      e.w = s->w;
      e.h = s->h;
      SDL_FreeSurface(s);
      if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      ++renders_;
    }
  }
  // The key goes in first because the slot stores lru_.begin() as its place in the list.
  lru_.push_front(key);
  return entries_.emplace(key, Slot{e, lru_.begin()}).first->second.e;
}

}  // namespace qv::sdl
