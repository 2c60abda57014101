#include "engine/sdl/picture_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qv::sdl {
namespace {

// How one source pixel (of `ratio` source pixels per destination pixel) splits
// between the destination pixel it starts in and the next one.
struct Share {
  int to;
  float first, second;  // weights summing to 1 / ratio
};

std::vector<Share> shares(int srcLen, int dstLen) {
  const double ratio = static_cast<double>(srcLen) / dstLen;
  std::vector<Share> out(static_cast<size_t>(srcLen));
  for (int x = 0; x < srcLen; ++x) {
    const double a = x / ratio, b = (x + 1) / ratio;
    const int d = std::min(dstLen - 1, static_cast<int>(a));
    const double cut = std::min(b, static_cast<double>(d + 1));
    out[static_cast<size_t>(x)] = {d, static_cast<float>(cut - a), static_cast<float>(b - cut)};
  }
  return out;
}

// Adds one source row, premultiplied and shrunk across, into `row`. SDL's masks
// describe a pixel read as a little-endian number.
template <int Step>
void shrinkRow(const Uint8* sp, int n, const SDL_PixelFormat& f, const Share* xs, float* row) {
  const bool opaque = f.Amask == 0;
  for (int sx = 0; sx < n; ++sx, sp += Step) {
    Uint32 p;
    if constexpr (Step == 4)
      std::memcpy(&p, sp, 4);
    else
      p = static_cast<Uint32>(sp[0]) | static_cast<Uint32>(sp[1]) << 8 | static_cast<Uint32>(sp[2]) << 16;
    const float a = opaque ? 255.0f : static_cast<float>((p & f.Amask) >> f.Ashift);
    const float r = static_cast<float>((p & f.Rmask) >> f.Rshift) * a;
    const float g = static_cast<float>((p & f.Gmask) >> f.Gshift) * a;
    const float b = static_cast<float>((p & f.Bmask) >> f.Bshift) * a;
    const Share& s = xs[sx];
    float* d = row + static_cast<size_t>(s.to) * 4;
    d[0] += r * s.first;
    d[1] += g * s.first;
    d[2] += b * s.first;
    d[3] += a * s.first;
    d[4] += r * s.second;
    d[5] += g * s.second;
    d[6] += b * s.second;
    d[7] += a * s.second;
  }
}

// The common case, exactly half each way: each texel the average of four.
void halve(const SDL_Surface* in, SDL_Surface* out) {
  const SDL_PixelFormat& f = *in->format;
  const bool opaque = f.Amask == 0;
  for (int y = 0; y < out->h; ++y) {
    const auto* r0 = reinterpret_cast<const Uint32*>(
        static_cast<const Uint8*>(in->pixels) + static_cast<size_t>(2 * y) * static_cast<size_t>(in->pitch));
    const auto* r1 = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(r0) + in->pitch);
    auto* px = static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * static_cast<size_t>(out->pitch);
    for (int x = 0; x < out->w; ++x) {
      Uint32 sr = 0, sg = 0, sb = 0, sa = 0;
      for (Uint32 p : {r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]}) {
        const Uint32 a = opaque ? 255 : (p & f.Amask) >> f.Ashift;
        sr += ((p & f.Rmask) >> f.Rshift) * a;
        sg += ((p & f.Gmask) >> f.Gshift) * a;
        sb += ((p & f.Bmask) >> f.Bshift) * a;
        sa += a;
      }
      px[x * 4 + 0] = static_cast<Uint8>(sa ? (sr + sa / 2) / sa : 0);
      px[x * 4 + 1] = static_cast<Uint8>(sa ? (sg + sa / 2) / sa : 0);
      px[x * 4 + 2] = static_cast<Uint8>(sa ? (sb + sa / 2) / sa : 0);
      px[x * 4 + 3] = static_cast<Uint8>((sa + 2) / 4);
    }
  }
}

}  // namespace

SDL_Surface* shrinkPicture(SDL_Surface* src, int w, int h) {
  w = std::clamp(w, 1, src->w);
  h = std::clamp(h, 1, src->h);
  // 24- and 32-bit pictures are read in place; others are converted first.
  const int bpp = src->format->BytesPerPixel;
  SDL_Surface* in = bpp == 4 || (bpp == 3 && !src->format->palette)
                        ? src
                        : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!in) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (out && in->format->BytesPerPixel == 4 && in->w == 2 * w && in->h == 2 * h) {
    halve(in, out);
  } else if (out) {
    const SDL_PixelFormat& f = *in->format;
    const std::vector<Share> xs = shares(in->w, w), ys = shares(in->h, h);
    // Premultiplied sums: one source row shrunk across, and the destination row
    // being filled and the next one (a source row can straddle the two). The
    // extra pixel takes the zero-weight spill past the last one.
    const size_t n = static_cast<size_t>(w + 1) * 4;
    std::vector<float> row(n), cur(n, 0.0f), next(n, 0.0f);
    int curRow = 0;
    auto emit = [&](int y) {
      auto* px = static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * static_cast<size_t>(out->pitch);
      for (int x = 0; x < w; ++x) {
        const float* c = &cur[static_cast<size_t>(x) * 4];
        const float a = c[3];
        const float inv = a > 0 ? 1.0f / a : 0.0f;
        px[x * 4 + 0] = static_cast<Uint8>(std::min(255.0f, c[0] * inv + 0.5f));
        px[x * 4 + 1] = static_cast<Uint8>(std::min(255.0f, c[1] * inv + 0.5f));
        px[x * 4 + 2] = static_cast<Uint8>(std::min(255.0f, c[2] * inv + 0.5f));
        px[x * 4 + 3] = static_cast<Uint8>(std::min(255.0f, a + 0.5f));
      }
    };
    for (int sy = 0; sy < in->h; ++sy) {
      std::fill(row.begin(), row.end(), 0.0f);
      const Uint8* sp =
          static_cast<const Uint8*>(in->pixels) + static_cast<size_t>(sy) * static_cast<size_t>(in->pitch);
      if (f.BytesPerPixel == 4)
        shrinkRow<4>(sp, in->w, f, xs.data(), row.data());
      else
        shrinkRow<3>(sp, in->w, f, xs.data(), row.data());
      const Share& s = ys[static_cast<size_t>(sy)];
      if (s.to != curRow) {
        emit(curRow);
        cur.swap(next);
        std::fill(next.begin(), next.end(), 0.0f);
        curRow = s.to;
      }
      const float fa = s.first, fb = s.second;
      float* c = cur.data();
      float* x = next.data();
      const float* r = row.data();
      for (size_t i = 0; i < n; ++i) {
        c[i] += r[i] * fa;
        x[i] += r[i] * fb;
      }
    }
    emit(curRow);
  }
  if (in != src) SDL_FreeSurface(in);
  return out;
}

}  // namespace qv::sdl
