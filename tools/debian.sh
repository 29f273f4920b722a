#!/usr/bin/env bash
# The Debian package of the Linux build: build/qd50-sim_<version>_amd64.deb,
# made by CPack from the build folder (`tools/debian.sh`). `tools/debian.sh
# test` then installs it with dpkg, runs the installed programs (--version, a
# headless flight, the manual page), and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-build}
case "$mode" in build | test) ;; *) echo "usage: tools/debian.sh [test]" >&2; exit 2 ;; esac
start=$SECONDS
tools/deps.sh
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" --target qd50-sim qd50-link adsb-decode qd50_man_pages >/dev/null
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/qd50-sim_*_amd64.deb)
echo "debian: $deb" >&2
[ "$mode" = "test" ] || { echo "debian: took $((SECONDS - start)) s" >&2; exit 0; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if dpkg-query -W -f='${Status}' qd50-sim 2>/dev/null | grep -q 'install ok installed'; then
  echo "debian: a qd50-sim package is installed already; not touching it" >&2
  exit 1
fi
work=$(mktemp -d)
cleanup() {
  $SUDO dpkg -r qd50-sim >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
$SUDO dpkg -i "$deb" >/dev/null
fail() { echo "debian: $*" >&2; exit 1; }
for prog in qd50-sim qd50-link adsb-decode; do
  [ "$(command -v $prog)" = "/usr/bin/$prog" ] || fail "$prog is not installed in /usr/bin"
  version=$(/usr/bin/$prog --version)
  [ "$version" = "$prog $(sed -n 's/^project(qd50 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
    fail "$prog --version says '$version'"
  page=$(dpkg -L qd50-sim | grep "/man1/$prog.1" || true)
  [ -n "$page" ] && [ -f "$page" ] || fail "no manual page for $prog"
  grep -q -- '--help' "$page" || fail "the manual page of $prog does not hold its --help"
done
(cd "$work" && /usr/bin/qd50-sim --headless --no-link --seconds 10 --frame frame.png)
[ -s "$work/frame.png" ] || fail "the installed qd50-sim wrote no frame"
build/bin/qd50-sim --headless --no-link --seconds 10 --frame "$work/reference.png"
cmp -s "$work/frame.png" "$work/reference.png" || fail "the installed qd50-sim draws another frame than the build's"
$SUDO dpkg -r qd50-sim >/dev/null
[ ! -e /usr/bin/qd50-sim ] || fail "removing the package left /usr/bin/qd50-sim"
echo "debian: installed, ran and removed in $((SECONDS - start)) s" >&2
