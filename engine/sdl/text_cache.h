#pragma once
// Text drawn from cached textures: each distinct (string, pixel size) is
// rendered once in white and tinted when drawn. SDL_ttf's own glyph cache is
// far too small for CJK text rendered every frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <glm/glm.hpp>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv::sdl {

struct TextRun {
  std::string text;
  glm::vec4 color{1, 1, 1, 1};
  float sizeScale = 1;  // relative to the label's size
};

/// Splits rich text into coloured runs and lines: <color=#RRGGBB[AA]>, <color=name>,
/// <size=N> (reference pixels relative to `baseSize`), <b> (ignored: the face is bold).
std::vector<std::vector<TextRun>> parseRichText(const std::string& text, bool rich, glm::vec4 baseColor,
                                                float baseSize);

class TextCache {
 public:
  TextCache(SDL_Renderer* r, std::string fontPath, int fontIndex)
      : renderer_(r), path_(std::move(fontPath)), index_(fontIndex) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  /// The white texture of `text` at `px` pixels (cached; least recently used dropped).
  const Entry& get(const std::string& text, int px);
  /// True once the font opened (checked at start so a missing font stops the game cleanly).
  bool open(std::string& error);
  /// Width in pixels of `text` at `px` pixels, without rendering it.
  float width(const std::string& text, int px);
  size_t size() const { return entries_.size(); }
  /// How many strings were rendered (not served from the cache) so far.
  long renders() const { return renders_; }

 private:
  TTF_Font* font(int px);
  SDL_Renderer* renderer_;
  std::string path_;
  int index_;
  // One face, resized per render: each face of a large CJK font holds megabytes
  // of tables, and labels ask for many pixel sizes.
  TTF_Font* font_ = nullptr;
  int fontPx_ = 0;
  struct Slot {
    Entry e;
    std::list<std::string>::iterator lru;
  };
  std::unordered_map<std::string, Slot> entries_;
  std::list<std::string> lru_;
  long renders_ = 0;
  static constexpr size_t kMaxEntries = 512;
};

}  // namespace qv::sdl
