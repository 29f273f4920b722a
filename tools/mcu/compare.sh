#!/usr/bin/env bash
# The board draws what the desktop draws: every case of tests/mcu/cases.txt,
# and every display mode x style x layout for 12 s, runs on the desktop
# (qd50-sim --headless --no-link) and on the emulated board (tools/mcu.sh
# run), each in a folder of its own; every file either side writes (frames,
# traffic and navigation JSON, settings, sims and layout dumps) and the exit
# status must be byte for byte the same; on the board the C library's
# allocator must not be entered during any tick. Then a desktop frame with
# one pixel changed must fail the same comparison.
#
#   tools/mcu/compare.sh [-j N] [--keep DIR]
#
# Uses build/bin/qd50-sim and qd50-link (QD50_SIM, QD50_LINK), builds the
# firmware with tools/mcu.sh build. Exit status 0 when all is identical.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/lib/compare.sh
. "$root/tools/lib/compare.sh"
jobs=$(nproc)
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "usage: $0 [-j N] [--keep DIR]" >&2; exit 2 ;;
  esac
done
sim=${QD50_SIM:-$root/build/bin/qd50-sim}
link=${QD50_LINK:-$(dirname "$sim")/qd50-link}
for b in "$sim" "$link"; do
  [ -x "$b" ] || { echo "mcu compare: no $b (build the desktop first)" >&2; exit 2; }
done
"$root/tools/mcu.sh" build >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/qd50-mcu.XXXXXX")
cleanup() { if [ -n "$keep" ]; then rm -rf "$keep"; mv "$work" "$keep"; else rm -rf "$work"; fi; }
trap cleanup EXIT
mkdir -p "$work/desktop" "$work/board"

# More targets than the pool holds (200), some of the stream damaged.
"$link" flood --rate 400 --corrupt 5 --seconds 30 --seed 7 --out "$work/flood.bin" >/dev/null 2>&1 ||
  { echo "mcu compare: qd50-link flood failed" >&2; exit 2; }
# A GPS navigator flying its route, as the line's bytes (for --gps-input).
"$link" nmea --output "$work/route.nmea" --seconds 60 >/dev/null 2>&1 ||
  { echo "mcu compare: qd50-link nmea failed" >&2; exit 2; }
mkdir -p "$work/reports"

cases=()
while IFS= read -r line; do
  case "$line" in '#'*|'') continue ;; esac
  cases+=("$line")
done < "$root/tests/mcu/cases.txt"
mapfile -t -O "${#cases[@]}" cases < <(display_mode_cases "--seconds 12 --frame f.png")

run_case() {  # side name options
  local side=$1 name=$2 args=$3 dir="$work/$1/$2"
  mkdir -p "$dir"
  args=${args//@DIR@/$root/tests/mcu}
  args=${args//@CAPS@/$root/tests/data/gdl90}
  args=${args//@FLOOD@/$work/flood.bin}
  args=${args//@NMEA@/$work/route.nmea}
  local status=0
  # shellcheck disable=SC2086
  if [ "$side" = desktop ]; then
    (cd "$dir" && "$sim" --headless --no-link $args >"$work/$side.$name.out" 2>&1) || status=$?
  else
    (cd "$dir" && "$root/tools/mcu.sh" run --headless --no-link $args \
      --board-report "$work/reports/$name.txt" >"$work/$side.$name.out" 2>&1) || status=$?
  fi
  echo "$status" > "$dir/status"
}
export -f run_case
export work root sim

for c in "${cases[@]}"; do
  printf 'desktop\0%s\0%s\0board\0%s\0%s\0' "${c%%|*}" "${c#*|}" "${c%%|*}" "${c#*|}"
done | xargs -0 -n 3 -P "$jobs" bash -c 'run_case "$@"' _

# One file against its desktop reference; a frame that differs is located.
same_file() {  # reference board-file
  cmp -s "$1" "$2" && return 0
  case "$1" in
    *.png) python3 "$root/tools/lib/png_pixels.py" diff "$1" "$2" | sed 's/^/    /' || true ;;
  esac
  return 1
}

status=0
compare_trees "$work/desktop" "$work/board" same_file 'mcu compare: the board did not write %s' \
  'mcu compare: %s differs' 'mcu compare: only the board wrote %s' || status=1
files=$compared_files
if [ $status -ne 0 ]; then
  for out in "$work"/board.*.out; do
    [ -s "$out" ] && { echo "--- $(basename "$out")"; head -n 5 "$out"; }
  done
  exit 1
fi

# The instrument allocates nothing once started, on the board as on the
# desktop: the C library's allocator is never entered during a tick.
# The hook is live: the start-up's image decoding goes through it.
for report in "$work"/reports/*.txt; do
  if grep -qx 'allocations_at_start 0' "$report"; then
    echo "mcu compare: $(basename "$report" .txt): the allocator hook saw no start-up allocation"
    status=1
  fi
  if ! grep -qx 'allocations_in_ticks 0' "$report"; then
    echo "mcu compare: $(basename "$report" .txt): the allocator was entered after start-up" \
      "($(grep allocations_in_ticks "$report"))"
    status=1
  fi
done
[ $status -eq 0 ] || exit 1

# The comparison must notice a single changed pixel in a desktop frame.
python3 "$root/tools/lib/png_pixels.py" poke "$work/desktop/m0s1l0/f.png" "$work/poked.png" 160 120
if same_file "$work/poked.png" "$work/board/m0s1l0/f.png" >/dev/null; then
  echo "mcu compare: a desktop frame with one pixel changed was taken for the board's" >&2
  exit 1
fi
echo "mcu compare: ${#cases[@]} cases, $files files identical on the board and the desktop"
