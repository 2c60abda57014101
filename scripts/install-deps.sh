#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and plays with.
# Only what is missing is installed; works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbox2d-dev libglm-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfontconfig-dev fonts-noto-cjk librsvg2-bin
  libsqlite3-dev libtomlplusplus-dev
  libboost-dev libpq-dev postgresql haproxy libsodium-dev libicu-dev libcurl4-openssl-dev nlohmann-json3-dev wrk python3 curl
  xvfb xauth libegl1 libgl1-mesa-dri xdotool imagemagick
  valgrind
  clang-format clang-tidy
  clang libclang-rt-14-dev
  # The browser build: the compiler, the source packages of its libraries, the
  # font cutter, and the browser its test drives.
  emscripten dpkg-dev fonttools chromium
)
# npm comes with some node packages and is separate in Debian's.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The browser build's libraries are built from Debian's source packages: the
# same suites as the binary packages, as deb-src.
need_sources=0
# (grep reads to the end: with -q it could stop apt-cache early, and pipefail would count that)
if ! apt-cache showsrc --only-source libsdl2 2>/dev/null | grep '^Version:' >/dev/null; then
  need_sources=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_sources -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]:-source package lists}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ $need_sources -eq 1 ]; then
  list=/etc/apt/sources.list.d/quiver-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${sudo_cmd[@]}" tee "$list.sources" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${sudo_cmd[@]}" tee "$list.list" >/dev/null
  fi
fi
"${sudo_cmd[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
