#!/usr/bin/env bash
# Builds everything and runs every test: the unit and end-to-end tests, the
# same once more built with AddressSanitizer and UBSan, then a short run of
# each fuzz harness. Under CI (CI=true) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD50_WERROR=$werror >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The firmware on the emulated Cortex-M7 board (QEMU mps2-an500): installs the
# cross toolchain, builds it and compares its frames and dumps with the
# desktop's byte for byte (tools/mcu/compare.sh).
echo "firmware on the emulated board"
QD50_WERROR=$werror tools/mcu.sh test -j "$jobs"

# The unit test programs once more, built with AddressSanitizer and UBSan
# (with the programs some of them run) and without the processor kernels:
# the plain drawing loops, which a board without them runs, pass every pixel
# test and are checked for every read and write. The end-to-end cases are
# left out.
echo "unit tests under AddressSanitizer and UBSan, plain drawing loops"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD50_SANITIZE=ON -DQD50_KERNELS=OFF \
  -DQD50_WERROR=$werror >/dev/null
targets=(qd50-sim adsb-decode)
names=()
for dir in tests/*/; do
  name=$(basename "$dir")
  case "$name" in support|data|e2e) continue ;; esac
  if ls "$dir"*.cpp >/dev/null 2>&1; then targets+=("test_$name"); names+=("$name"); fi
done
cmake --build build-asan -j "$jobs" --target "${targets[@]}"
(cd build-asan && ctest --output-on-failure -j "$jobs" -L "^($(IFS='|'; echo "${names[*]}"))\$" -LE e2e)

if ls fuzz/*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQD50_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-fuzz -j "$jobs"
  # The UI fuzzer's seeds are written from the tests' walks: they must be
  # what the walks and the harness's input layout give now.
  python3 fuzz/ui_walks.py --check
  for harness in build-fuzz/bin/fuzz_*; do
    name=$(basename "$harness"); name=${name#fuzz_}
    corpus=$(mktemp -d)
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    echo "fuzz $name: 20 s"
    "$harness" -max_total_time=20 -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -n 2
    rm -rf "$corpus"
  done
fi
echo "All tests passed."
