#!/usr/bin/env bash
# Tests the Windows build under Wine: the imports of each program, the test
# programs through ctest (Wine as the emulator), then the programs end to end
# against the Linux build (tests/e2e/windows_e2e.py). Called by
# `tools/windows.sh test` with the Windows build folder and the library prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:?build folder}" && pwd)  # Wine wants an absolute prefix
jobs=$(nproc)
triple=x86_64-w64-mingw32

stage_start=0
stage() { stage_name=$1; stage_start=$SECONDS; echo "windows: $1" >&2; }
stage_done() { echo "windows: $stage_name took $((SECONDS - stage_start)) s" >&2; }

# --- imports: nothing but Windows' own libraries --------------------------------
stage imports
system_dlls='^(advapi32|cfgmgr32|comdlg32|gdi32|hid|imm32|kernel32|msvcrt|ole32|oleaut32|psapi|setupapi|shell32|user32|uxtheme|version|winmm|ws2_32|dinput8|dxgi|d3d9|d3d11|d3d12|dwmapi|bcrypt|shlwapi)\.dll$'
for exe in qd50-sim qd50-link adsb-decode; do
  dlls=$($triple-objdump -p "$build/bin/$exe.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  foreign=$(grep -Ev "$system_dlls" <<<"$dlls" || true)
  if [ -n "$foreign" ]; then
    echo "windows: $exe.exe imports libraries Windows does not have: $foreign" >&2
    exit 1
  fi
  echo "windows: $exe.exe imports $(tr '\n' ' ' <<<"$dlls")" >&2
done
stage_done

# --- Wine: a prefix of its own under the build folder, one server for the run ----
stage "wine start"
export WINEPREFIX=$build/wine WINEARCH=win64 WINEDEBUG=-all
# The wineserver's socket folder goes under TMPDIR and stays there after
# the server ends: kept in the build folder, /tmp is left as it was.
export TMPDIR=$build/tmp
mkdir -p "$TMPDIR"
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# Wine's background services started first, their output discarded; a test
# started before them would wait for them under its own time limit.
wineboot --init >/dev/null 2>&1 || true
# One wineserver kept alive for every program of the run (-p: it stays
# until killed), ended however the run ends.
wineserver -p >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
stage_done

# --- the test programs -------------------------------------------------------
stage "wine unit tests"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300)
stage_done

# --- end to end, against the Linux build ---------------------------------------------
stage "wine end to end"
if [ ! -x build/bin/qd50-sim ]; then
  tools/deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" --target qd50-sim qd50-link >/dev/null
python3 tests/e2e/windows_e2e.py build/bin "$build/bin" "$build/e2e"
stage_done
