#!/usr/bin/env bash
# The simulator for 64-bit Windows, cross-built here with Debian's mingw-w64.
#
#   tools/windows.sh          build build-win/bin/{qd50-sim,qd50-link,adsb-decode}.exe
#                             and the release zip build-win/qd50-sim-windows-x64.zip
#   tools/windows.sh test     the same, then the test programs and the programs
#                             end to end under Wine (in a private Xvfb)
#
# Installs what it needs (apt-get). SDL2, libpng and zlib come from Debian's
# own source packages, fetched through a private apt source list (the
# machine's apt configuration is not touched), cross-built once and kept in
# $QD50_WIN_CACHE (default ~/.cache/qd50-windows); GoogleTest is built from
# the sources Debian installs under /usr/src/googletest. Each stage prints
# its time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-build}
case "$mode" in build | test) ;; *) echo "usage: tools/windows.sh [test]" >&2; exit 2 ;; esac

triple=x86_64-w64-mingw32
jobs=$(nproc)
cache=${QD50_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qd50-windows}
# Bump when the way the libraries are built changes: a new prefix is built.
recipe=3
prefix=$cache/prefix-$recipe
build=$root/build-win

stage_start=0
stage() { stage_name=$1; stage_start=$SECONDS; echo "windows: $1" >&2; }
stage_done() { echo "windows: $stage_name took $((SECONDS - stage_start)) s" >&2; }

# --- install ----------------------------------------------------------------
stage install
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev wine wine64 xvfb xauth x11-utils x11-apps xdotool zip unzip
  dpkg-dev cmake make python3 libgtest-dev libcli11-dev nlohmann-json3-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -q >/dev/null
  $SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi
stage_done

# --- deps: SDL2, libpng, zlib, GoogleTest cross-built once --------------------
stage deps
if [ ! -f "$prefix/.complete" ]; then
  work=$cache/work-$recipe
  rm -rf "$work" "$prefix"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$prefix"
  # The machine's own Debian mirrors and suites, as source entries of a
  # private list: the machine's apt state stays as it is.
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '/^Types:/{t=$0} /^URIs:/{u=$0} /^Suites:/{s=$0} /^Components:/{c=$0}
           /^Signed-By:/{k=$0}
           /^[[:space:]]*$/{if (t ~ /deb( |$)/ && u != "") print "Types: deb-src\n" u "\n" s "\n" c "\n" k "\n"; t=u=s=c=k=""}
           END{if (t ~ /deb( |$)/ && u != "") print "Types: deb-src\n" u "\n" s "\n" c "\n" k "\n"}' "$f"
    done
  } >"$work/apt/qd50-src.sources"
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$work/apt/qd50-src.list" || true
  fi
  apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt"
    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  apt-get "${apt_private[@]}" update -q >/dev/null
  # The newest version (security updates included); where a mirror lacks
  # it, the one of the release itself.
  suite=$(awk '/^Suites:/{print $2; exit}' "$work/apt/qd50-src.sources")
  [ -n "$suite" ] || suite=$(awk '{print $3; exit}' "$work/apt/qd50-src.list" 2>/dev/null)
  for p in libsdl2 libpng1.6 zlib; do
    (cd "$work/src" && { apt-get "${apt_private[@]}" source -q --download-only "$p" >/dev/null 2>&1 ||
      apt-get "${apt_private[@]}" source -q --download-only "$p/$suite" >/dev/null; })
  done
  for dsc in "$work"/src/*.dsc; do
    (cd "$work/src" && dpkg-source -q --no-check -x "$dsc" >/dev/null 2>&1)
  done
  sdl=$(find "$work/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)
  png=$(find "$work/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
  zsrc=$(find "$work/src" -maxdepth 1 -type d -name 'zlib-*' | head -n1)
  [ -n "$sdl" ] && [ -n "$png" ] && [ -n "$zsrc" ] || { echo "windows: Debian sources not found" >&2; exit 1; }

  toolchain=$root/cmake/mingw-w64-x86_64.cmake
  cross=(-G "Unix Makefiles" -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQD50_WIN_PREFIX="$prefix"
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release)

  # zlib: its library sources straight into an archive (Debian's source
  # carries no Windows makefile, and this needs no configure step).
  mkdir -p "$work/zlib-build" "$prefix/lib"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    $triple-gcc-posix -O2 -c "$zsrc/$c.c" -o "$work/zlib-build/$c.o"
  done
  $triple-ar rcs "$prefix/lib/libz.a" "$work"/zlib-build/*.o
  install -D -m644 "$zsrc/zlib.h" "$prefix/include/zlib.h"
  install -D -m644 "$zsrc/zconf.h" "$prefix/include/zconf.h"

  cmake -S "$png" -B "$work/png-build" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" >/dev/null
  cmake --build "$work/png-build" -j "$jobs" --target install >/dev/null

  # Only what the simulator uses: a window with a software surface, its
  # events, message boxes, threads and timers. No sound, game controllers,
  # sensors or GPU renderers: a third of the build time, and nothing the
  # instrument would ever open.
  cmake -S "$sdl" -B "$work/sdl-build" "${cross[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF \
    -DSDL_RENDER_D3D=OFF -DSDL_WASAPI=OFF >/dev/null
  cmake --build "$work/sdl-build" -j "$jobs" --target install >/dev/null

  cmake -S /usr/src/googletest -B "$work/gtest-build" "${cross[@]}" \
    -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work/gtest-build" -j "$jobs" --target install >/dev/null

  # The licence texts that go into the release, as Debian ships them.
  mkdir -p "$prefix/licences"
  cp "$sdl/LICENSE.txt" "$prefix/licences/SDL2.txt"
  cp "$png/LICENSE" "$prefix/licences/libpng.txt"
  cp "$zsrc/LICENSE" "$prefix/licences/zlib.txt"
  for d in "$sdl" "$png" "$zsrc"; do
    name=$(basename "$d")
    cp "$d/debian/copyright" "$prefix/licences/$name.debian-copyright"
  done
  rm -rf "$work"
  touch "$prefix/.complete"
fi
# The header-only libraries (CLI11, nlohmann/json) as Debian installs them,
# beside the others: the cross build must not search /usr/include, whose C
# library headers are Linux's.
mkdir -p "$prefix/include" "$prefix/share/cmake"
for d in CLI nlohmann; do rm -rf "${prefix:?}/include/$d"; cp -r "/usr/include/$d" "$prefix/include/"; done
for d in CLI11 nlohmann_json; do rm -rf "${prefix:?}/share/cmake/$d"; cp -r "/usr/share/cmake/$d" "$prefix/share/cmake/"; done
stage_done

# --- cross build --------------------------------------------------------------
stage "cross build"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQD50_WIN_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD50_WERROR=$werror \
  -DCLI11_DIR="$prefix/share/cmake/CLI11" -Dnlohmann_json_DIR="$prefix/share/cmake/nlohmann_json" >/dev/null
# The programs first (the release needs only them), the test programs after.
cmake --build "$build" -j "$jobs" --target qd50-sim qd50-link adsb-decode

# The release: the three programs (debug information stripped), a short
# README for Windows users and the licences of what is linked in.
release=$build/release/qd50-sim-windows-x64
rm -rf "$build/release" "$build/qd50-sim-windows-x64.zip"
mkdir -p "$release/licences"
for exe in qd50-sim qd50-link adsb-decode; do
  $triple-strip -o "$release/$exe.exe" "$build/bin/$exe.exe"
done
cp tools/windows/README-windows.txt "$release/README.txt"
cp "$prefix"/licences/* "$release/licences/"
(cd "$build/release" && zip -q -r -X ../qd50-sim-windows-x64.zip qd50-sim-windows-x64)
echo "windows: $build/qd50-sim-windows-x64.zip" >&2
stage_done

[ "$mode" = "test" ] || exit 0

stage "cross build of the tests"
cmake --build "$build" -j "$jobs"
stage_done
exec tools/windows/test.sh "$build" "$prefix"
