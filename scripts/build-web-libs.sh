#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 and its image, font and sound
# libraries, freetype, Box2D, SQLite, GoogleTest) for WebAssembly from Debian's source
# packages, into a prefix outside the tree. Each library is rebuilt only when its source
# version, the compiler or its recipe below changes, so CI pays for it once per machine.
# Prints nothing but progress; the prefix is QUIVER_WEB_PREFIX (default ~/.cache/quiver-web).
set -euo pipefail

prefix="${QUIVER_WEB_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quiver-web}"
jobs="${JOBS:-4}"
src_root="$prefix/src"
stamps="$prefix/stamps"
mkdir -p "$prefix" "$src_root" "$stamps"
# Debian's emscripten runs its JavaScript tools with a node that does not search
# Debian's own module folder.
export NODE_PATH=/usr/share/nodejs
# (sed reads to the end: emcc fails with a broken pipe when its reader stops early)
emcc_version="$(emcc --version | sed -n 1p)"

# The candidate source version of a Debian source package.
src_version() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ && !v {v = $2} END {print v}'
}

# Unpacks a source package once per version; prints the unpacked folder.
fetch_source() {
  local pkg="$1" version="$2"
  local dir="$src_root/$pkg-$version"
  if [ ! -d "$dir" ]; then
    local dl
    dl="$(mktemp -d "$src_root/dl.XXXXXX")"
    # (apt's note that root downloads unsandboxed is noise here)
    (cd "$dl" && apt-get source --download-only -qq "$pkg=$version" >/dev/null 2>"$dl.log") ||
      { cat "$dl.log" >&2; return 1; }
    rm -f "$dl.log"
    dpkg-source --no-check -x "$dl"/*.dsc "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
    rm -rf "$dl"
  fi
  echo "$dir"
}

# The recipe's own text is part of the stamp: changing a flag rebuilds that library.
recipe_hash() {
  declare -f "build_$1" | sha256sum | cut -c1-16
}

cmake_lib() {
  local dir="$1"
  shift
  local build="$dir/build-wasm"
  rm -rf "$build"
  emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" >"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1
  rm -rf "$build"
}

# SDL2_image, SDL2_ttf and SDL2_mixer's CMake builds install no pkg-config files.
write_pc() {
  local name="$1" version="$2" lib="$3" requires="$4"
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $name
Description: $name for WebAssembly
Version: $version
Requires: $requires
Libs: \${libdir}/lib$lib.a
Cflags: -I\${includedir}/SDL2
EOF
}

build_SDL2() {
  # Its configure makes a few hundred checks; as compile-only checks they take a third
  # less time and give the same SDL_config.h as linked ones (compared for 2.26.5).
  cmake_lib "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
}
build_SDL2_image() {
  cmake_lib "$1" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
  write_pc SDL2_image "$2" SDL2_image sdl2
}
build_freetype() {
  cmake_lib "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}
build_SDL2_ttf() {
  cmake_lib "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF
  write_pc SDL2_ttf "$2" SDL2_ttf "sdl2 freetype2"
}
build_SDL2_mixer() {
  cmake_lib "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF
  write_pc SDL2_mixer "$2" SDL2_mixer sdl2
}
build_box2d() {
  cmake_lib "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_googletest() {
  # The browser suites use GoogleTest alone; GoogleMock would only be compiled.
  cmake_lib "$1" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=OFF -DCMAKE_CXX_FLAGS=-fexceptions
}
build_sqlite3() {
  # The amalgamation is generated natively (it needs tclsh), then compiled once.
  local dir="$1" build="$1/build-wasm"
  rm -rf "$build" && mkdir -p "$build"
  (cd "$build" && "$dir/configure" >/dev/null 2>&1 && make -j "$jobs" sqlite3.c >/dev/null 2>&1) ||
    { echo "sqlite3: amalgamation failed" >&2; return 1; }
  emcc -O2 -c -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION "$build/sqlite3.c" -o "$build/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
  rm -rf "$build"
}

# Builds one library unless its stamp says this version is built. name:package
build_one() {
  local name="${1%%:*}" pkg="${1#*:}"
  local version
  version="$(src_version "$pkg")"
  if [ -z "$version" ]; then
    echo "build-web-libs: no source package $pkg (is a deb-src entry configured? run scripts/install-deps.sh)" >&2
    return 1
  fi
  local want="$version $emcc_version $(recipe_hash "$name")"
  if [ -f "$stamps/$name" ] && [ "$(cat "$stamps/$name")" = "$want" ]; then
    return 0
  fi
  echo "build-web-libs: $name $version"
  local dir start=$SECONDS
  dir="$(fetch_source "$pkg" "$version")"
  "build_$name" "$dir" "${version%%+*}"
  echo "$want" >"$stamps/$name"
  echo "build-web-libs: $name built in $((SECONDS - start)) s"
}

# SDL2's configure (a few hundred checks, one compiler run each, one at a time)
# takes longest: the libraries that do not need it build beside it.
build_one SDL2:libsdl2 &
sdl=$!
for entry in freetype:freetype box2d:box2d sqlite3:sqlite3 googletest:googletest; do
  build_one "$entry" || { kill "$sdl" 2>/dev/null; exit 1; }
done
wait "$sdl" || exit 1
# SDL2's own libraries need only SDL2 (and freetype): their configures run side by side.
pids=()
for entry in SDL2_image:libsdl2-image SDL2_ttf:libsdl2-ttf SDL2_mixer:libsdl2-mixer; do
  build_one "$entry" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
