#!/bin/bash
# Runs one fixed set of headless cases on two qd50-sim binaries and compares
# every output byte for byte: frames and screenshots (every display mode and
# the three styles), traffic JSON from both captures and from a flood,
# GPS navigation JSON from a recorded route, settings, sims and layout
# listings, --list-settings, --list-sims and
# --store files. A restructuring that must not change what the instrument
# shows passes this with no difference.
#
#   tools/compare_frames.sh BEFORE/qd50-sim AFTER/qd50-sim [-j N] [--keep DIR]
#
# The flood capture is written once by the qd50-link beside BEFORE (or
# QD50_LINK), so both binaries read the same bytes. Exit status 0 when every
# output is identical, 1 at any difference (each one listed), 2 on misuse.
set -u

usage() { echo "usage: $0 BEFORE_SIM AFTER_SIM [-j N] [--keep DIR]" >&2; exit 2; }
[ $# -ge 2 ] || usage
BEFORE=$(realpath "$1") || usage
AFTER=$(realpath "$2") || usage
shift 2
JOBS=2
KEEP=""
while [ $# -gt 0 ]; do
  case "$1" in
    -j) JOBS="$2"; shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    *) usage ;;
  esac
done
for b in "$BEFORE" "$AFTER"; do
  [ -x "$b" ] || { echo "$0: not an executable: $b" >&2; exit 2; }
done
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib/compare.sh
. "$ROOT/tools/lib/compare.sh"
CAPS="$ROOT/tests/data/gdl90"
LINK="${QD50_LINK:-$(dirname "$BEFORE")/qd50-link}"
[ -x "$LINK" ] || { echo "$0: no qd50-link at $LINK (set QD50_LINK)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qd50cmp.XXXXXX")
cleanup() { if [ -n "$KEEP" ]; then rm -rf "$KEEP"; mv "$WORK" "$KEEP"; else rm -rf "$WORK"; fi; }
trap cleanup EXIT
mkdir -p "$WORK/in" "$WORK/before" "$WORK/after"

"$LINK" flood --rate 400 --corrupt 5 --seconds 40 --seed 7 --out "$WORK/in/flood.bin" >/dev/null 2>&1 || {
  echo "$0: qd50-link flood failed" >&2; exit 2; }
"$LINK" nmea --output "$WORK/in/route.nmea" --seconds 60 >/dev/null 2>&1 || {
  echo "$0: qd50-link nmea failed" >&2; exit 2; }

# Scripts shared by the cases; every output name is relative to the case's
# own folder, which is the working directory of the run.
cat > "$WORK/in/dumps.txt" <<'EOF'
0.5 click left
2 sim roll_deg 12
3 settings settings.txt
3 sims sims.txt
3 traffic traffic.json
3 layout layout.txt
3 frame mid.png
EOF
# Through the field menu into the setup and installation menus and back,
# with a stored edit.
cat > "$WORK/in/menus.txt" <<'EOF'
0.5 click left
1 click left
1.5 turn cw
2 click knob
2.5 turn cw 3
3 frame m1.png
3.5 click left
4 layout layout.txt
4.5 click left
5 click left
5.5 turn cw 4
6 screenshot m2.png
6.5 click left
7 settings settings.txt
7 quit
EOF
cat > "$WORK/in/xpdr.txt" <<'EOF'
0.5 click left
1 click knob
1.5 turn cw 6
2.5 click knob
3 turn cw
3.5 click knob
4 turn cw 6
5 click left
5.5 sims sims.txt
5.5 frame x1.png
6 click right
6.5 frame x2.png
6.5 quit
EOF

# name|arguments (run in the case folder; @IN@ is the input folder, @CAPS@ the
# captures in tests/data/gdl90)
mapfile -t CASES < <(display_mode_cases "--seconds 12 --frame f.png --screenshot s.png")
CASES+=(
  "sensors|--set DEMO_MODE=0 --set FIELD_LAYOUT=2 --sim ias_kt=165 --sim baro_alt_ft=12340 --sim palt_valid=1 --sim roll_deg=-20 --sim pitch_deg=5 --seconds 10 --frame f.png --screenshot s.png --script @IN@/dumps.txt"
  "gload|--set DEMO_MODE=0 --set G_ALERT=1 --sim g_load=2.1 --seconds 6 --frame f.png"
  "heading_gyro|--set UNIT_FUNCTION=1 --set DEMO_MODE=0 --sim heading_deg=123 --seconds 8 --frame f.png"
  "menus|--script @IN@/menus.txt"
  "xpdr|--set DEMO_MODE=0 --set FIELD_LAYOUT=3 --script @IN@/xpdr.txt"
  "cap_flight|--set UNIT_FUNCTION=4 --set DEMO_MODE=0 --link-input @CAPS@/replayed-flight-log.bin --seconds 300 --frame f.png --traffic-json t.json --script @IN@/dumps.txt"
  "cap_stratux|--set UNIT_FUNCTION=4 --set DEMO_MODE=0 --link-input @CAPS@/stratux-ground-2018.bin --seconds 4 --frame f.png --traffic-json t.json"
  "flood|--set UNIT_FUNCTION=4 --set DEMO_MODE=0 --set SERIAL_3=1 --link-input @IN@/flood.bin --check-traffic --seconds 40 --frame f.png --screenshot s.png --traffic-json t.json"
  "gps|--set UNIT_FUNCTION=1 --set FIELD_LAYOUT=1 --set GPS_NAV_SRC=1 --set DEMO_MODE=0 --gps-input @IN@/route.nmea --seconds 30 --frame f.png --nav-json nav.json"
  "store|--store st.json --set IAS_VNE=201 --set UI_STYLE=2 --seconds 3 --frame f.png"
  "list_settings|--set ROLL_TRIM=-5 --list-settings"
  "list_sims|--sim roll_deg=30 --sim xpdr_registration=D-EXYZ --list-sims"
)

run_case() {  # side binary case
  local side=$1 bin=$2 entry=$3
  local name=${entry%%|*} args=${entry#*|}
  local dir="$WORK/$side/$name"
  mkdir -p "$dir"
  args=${args//@CAPS@/$CAPS}
  args=${args//@IN@/$WORK\/in}
  # shellcheck disable=SC2086
  (cd "$dir" && "$bin" --headless --no-link $args >stdout.txt 2>stderr.txt; echo "$?" >status.txt)
}
export -f run_case
export WORK CAPS

{
  for c in "${CASES[@]}"; do
    printf 'before\0%s\0%s\0' "$BEFORE" "$c"
    printf 'after\0%s\0%s\0' "$AFTER" "$c"
  done
} | xargs -0 -n 3 -P "$JOBS" bash -c 'run_case "$@"' _

# Keep the store file and second write checked too: run the store case again
# on its own file, which now exists.
for side in before after; do
  bin=$BEFORE; [ $side = after ] && bin=$AFTER
  (cd "$WORK/$side/store" && "$bin" --headless --no-link --store st.json --list-settings >relist.txt 2>&1; echo $? >>status.txt)
done

status=0
compare_trees "$WORK/before" "$WORK/after" same_bytes 'missing after: %s' 'differs: %s' \
  'only after: %s' || status=1

if [ $status -eq 0 ]; then
  echo "identical: $compared_files files from ${#CASES[@]} cases"
fi
exit $status
