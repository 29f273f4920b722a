#!/usr/bin/env bash
# Builds everything and runs every test, in stages:
#   main     the build with the processor kernels, every ctest entry (unit and
#            end-to-end)
#   board    the firmware cross-built for the emulated Cortex-M7 board (QEMU
#            mps2-an500): its frames and dumps against the desktop's, byte
#            for byte
#   sanitize one clang build with AddressSanitizer and UBSan and the plain
#            drawing loops only (what a board without kernels runs): every
#            unit test program, then each fuzz harness for 20 s
#   package  the Debian package of the main build: installed, run, removed
#   windows  the Windows build (mingw-w64): its test programs under Wine, and
#            its programs end to end against the Linux build of the main stage
# Each stage prints its time; the summary at the end lists them. Under CI
# (CI=true) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

stage_names=()
stage_times=()
stage_start=0
stage() {
  stage_names+=("$1")
  stage_start=$SECONDS
  echo "== stage $1"
}
stage_end() {
  local took=$((SECONDS - stage_start))
  stage_times+=("$took")
  echo "== stage ${stage_names[-1]}: ${took} s"
}

stage main
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD50_WERROR=$werror >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
stage_end

# Installs the cross toolchain and QEMU, builds the firmware for the board
# and compares its frames and dumps with the desktop's (tools/mcu/compare.sh).
stage board
QD50_WERROR=$werror tools/mcu.sh test -j "$jobs"
stage_end

# The unit test programs once more (with the programs some of them run),
# and the fuzz harnesses, from one sanitizer build without the processor
# kernels: the plain drawing loops pass every pixel test and are checked for
# every read and write. Each program runs its cases in one process (one
# ctest entry a program): the cases are those of the main stage, and a
# sanitized process start costs as much as many cases. The end-to-end cases
# ran in the main stage.
stage sanitize
# Warnings are gcc's to judge, in the main stage: clang's own set would
# fail this build on what gcc accepts.
CC=clang CXX=clang++ cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD50_FUZZ=ON \
  -DQD50_KERNELS=OFF -DQD50_WERROR=OFF -DQD50_TEST_PER_PROGRAM=ON >/dev/null
targets=(qd50-sim adsb-decode)
names=()
for dir in tests/*/; do
  name=$(basename "$dir")
  case "$name" in support|data|e2e) continue ;; esac
  if ls "$dir"*.cpp >/dev/null 2>&1; then targets+=("test_$name"); names+=("$name"); fi
done
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  targets+=("fuzz_$name")
done
cmake --build build-san -j "$jobs" --target "${targets[@]}"
(cd build-san && ctest --output-on-failure -j "$jobs" -L "^($(IFS='|'; echo "${names[*]}"))\$" -LE e2e)

# The UI fuzzer's seeds are written from the tests' walks: they must be
# what the walks and the harness's input layout give now.
python3 fuzz/ui_walks.py --check
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "fuzz $name: 20 s"
  "build-san/bin/fuzz_$name" -max_total_time=20 -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -n 2
  rm -rf "$corpus"
done
stage_end

stage package
tools/debian.sh test
stage_end

# Installs mingw-w64 and Wine, cross-builds SDL2, libpng and zlib from
# Debian's sources once (kept in ~/.cache/qd50-windows), then the Windows
# programs and test programs, and tests them under Wine in a private Xvfb.
stage windows
tools/windows.sh test
stage_end

echo "Stage times:"
for i in "${!stage_names[@]}"; do
  printf '  %-10s %5d s\n' "${stage_names[$i]}" "${stage_times[$i]}"
done
echo "All tests passed."
