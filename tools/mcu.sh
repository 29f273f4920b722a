#!/usr/bin/env bash
# The firmware on the Cortex-M7 board (QEMU's mps2-an500), beside the desktop.
#
#   tools/mcu.sh deps           install the cross toolchain and QEMU, fetch the
#                               libpng and zlib sources the board build compiles
#   tools/mcu.sh build          build-mcu/qd50-fw.elf (runs deps first)
#   tools/mcu.sh run [OPTIONS]  run it under QEMU with qd50-sim --headless's
#                               options (--script, --seconds, --set, --sim,
#                               --link-input, --frame, --traffic-json, --no-link);
#                               files are reached through semihosting, relative
#                               to the current folder; exits with the
#                               firmware's status
#   tools/mcu.sh test           build both sides and compare the board's frames
#                               and dumps with the desktop's (tools/mcu/compare.sh)
#   tools/mcu.sh report         footprint and instructions per composed frame
#
# QD50_MCU_CACHE (default ~/.cache/qd50-mcu) keeps the fetched sources
# between runs; QD50_MCU_ICOUNT=1 runs QEMU with a deterministic instruction
# counter (what the report uses).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${QD50_MCU_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qd50-mcu}
build=${QD50_MCU_BUILD:-$root/build-mcu}

PACKAGES=(gcc-arm-none-eabi libnewlib-arm-none-eabi libstdc++-arm-none-eabi-newlib
  qemu-system-arm dpkg-dev)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "mcu: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q -o DPkg::Lock::Timeout=900 >/dev/null
  $sudo apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
}

# The machine's Debian mirror and release, read from its apt configuration
# (deb822 .sources or one-line .list files); the first main archive wins.
debian_mirror() {
  local uri="" suite=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' "$f")
    suite=$(awk '/^Suites:/ {print $2; exit}' "$f")
    [ -n "$uri" ] && [ -n "$suite" ] && break
    uri=""
  done
  if [ -z "$uri" ]; then
    read -r uri suite < <(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" && $2 ~ /debian\/?$/ {print $2, $3; exit}') || true
  fi
  echo "${uri:-http://deb.debian.org/debian} ${suite:-bookworm}"
}

# libpng and zlib from Debian's source packages, through a private apt
# source list: the machine's own apt configuration is left as it is.
fetch_sources() {
  if [ -f "$cache/src/ready" ]; then return 0; fi
  local mirror suite
  read -r mirror suite < <(debian_mirror)
  local apt_dir="$cache/apt"
  rm -rf "$cache/src" "$apt_dir"
  mkdir -p "$apt_dir/lists/partial" "$cache/src"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$suite" > "$apt_dir/debian-src.sources"
  local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir"
    -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    -o APT::Sandbox::User=root -q)
  echo "mcu: fetching the libpng and zlib sources" >&2
  apt-get "${opts[@]}" update >/dev/null
  (cd "$cache/src" && apt-get "${opts[@]}" source libpng1.6 zlib >/dev/null 2>&1)
  local png zlib
  png=$(find "$cache/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
  zlib=$(find "$cache/src" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
  if [ -z "$png" ] || [ -z "$zlib" ]; then
    echo "mcu: the libpng or zlib source could not be fetched" >&2
    exit 1
  fi
  ln -sfn "$png" "$cache/src/libpng"
  ln -sfn "$zlib" "$cache/src/zlib"
  touch "$cache/src/ready"
}

deps() {
  install_packages
  fetch_sources
}

build_fw() {
  deps
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm-none-eabi-m7.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQD50_MCU_THIRD_PARTY="$cache/src" "${launcher[@]}" \
    -DQD50_WERROR="${QD50_WERROR:-ON}" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target qd50-fw.elf
}

# The command line goes to the firmware through semihosting; QEMU's own
# working folder is the caller's, so relative file names mean the same as
# for qd50-sim.
run_fw() {
  local elf="$build/qd50-fw.elf"
  [ -f "$elf" ] || { echo "mcu: $elf not built (tools/mcu.sh build)" >&2; exit 1; }
  # The board reads one line of words: an option with a blank in it cannot
  # pass; QEMU's option syntax takes a doubled comma for a comma.
  local args="arg=qd50-fw"
  for a in "$@"; do
    case "$a" in
      *[[:space:]]*|'') echo "mcu: an option that is empty or holds a blank cannot reach the board: '$a'" >&2; exit 2 ;;
    esac
    args+=",arg=${a//,/,,}"
  done
  local icount=()
  [ "${QD50_MCU_ICOUNT:-0}" = 1 ] && icount=(-icount shift=0)
  exec qemu-system-arm -M mps2-an500 -cpu cortex-m7 -nographic -monitor none -serial none \
    "${icount[@]}" -semihosting-config "enable=on,target=native,$args" -kernel "$elf"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  deps) deps ;;
  build) build_fw ;;
  run) run_fw "$@" ;;
  test) exec "$root/tools/mcu/compare.sh" "$@" ;;
  report) exec "$root/tools/mcu/report.sh" "$@" ;;
  *) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
