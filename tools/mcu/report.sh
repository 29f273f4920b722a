#!/usr/bin/env bash
# Footprint and speed of the firmware on the emulated board:
#   flash by kind and static RAM buffer by buffer (from the linker's map),
#   heap at start-up and the stack's high-water mark (from the runs below),
#   instructions per composed frame by display mode, from QEMU's
#   instruction counter (-icount shift=0: deterministic, whatever the load).
# The runs: every display mode x style x layout for 12 s after leaving the
# start-up screen, the data-field menus, the replayed flight and a flood of
# more targets than the pool holds (200) on the traffic page.
#
#   tools/mcu.sh report [-j N]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/lib/compare.sh
. "$root/tools/lib/compare.sh"
jobs=$(nproc)
[ "${1:-}" = -j ] && jobs=$2
link=${QD50_LINK:-$root/build/bin/qd50-link}
[ -x "$link" ] || { echo "mcu report: no $link (build the desktop first)" >&2; exit 2; }
"$root/tools/mcu.sh" build >/dev/null
python3 "$root/tools/mcu/footprint.py" "${QD50_MCU_BUILD:-$root/build-mcu}/qd50-fw.map"

work=$(mktemp -d "${TMPDIR:-/tmp}/qd50-mcu-report.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$link" flood --rate 400 --corrupt 5 --seconds 30 --seed 7 --out "$work/flood.bin" >/dev/null 2>&1
printf '0.5 click left\n' > "$work/leave.txt"

mapfile -t runs < <(display_mode_cases "--seconds 12 --script $work/leave.txt")
runs+=(
  "menus|--script $root/tests/mcu/menus.txt"
  "flight|--set UNIT_FUNCTION=4 --set DEMO_MODE=0 --link-input $root/tests/data/gdl90/replayed-flight-log.bin --seconds 60 --script $work/leave.txt"
  "flood|--set UNIT_FUNCTION=4 --set DEMO_MODE=0 --link-input $work/flood.bin --seconds 30 --script $work/leave.txt"
)
run() {  # name options
  # shellcheck disable=SC2086
  (cd "$work" && QD50_MCU_ICOUNT=1 "$root/tools/mcu.sh" run $2 --board-report "$work/$1.report" >/dev/null)
}
export -f run
export work root
for r in "${runs[@]}"; do printf '%s\0%s\0' "${r%%|*}" "${r#*|}"; done |
  xargs -0 -n 2 -P "$jobs" bash -c 'run "$@"' _

python3 - "$work" <<'PY'
import glob, os, sys
modes, heap, stack, flood = {}, 0, 0, None
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.report"))):
    name = os.path.basename(path)[:-7]
    for line in open(path):
        w = line.split()
        if w[0] == "heap_at_start":
            heap = max(heap, int(w[1]))
        elif w[0] == "stack_high_water":
            stack = max(stack, int(w[1]))
        elif w[0] == "mode":
            mode, frames, mean, most = int(w[1]), int(w[3]), float(w[5]), float(w[7])
            m = modes.setdefault(mode, [0, 0.0, 0.0, ""])
            m[0] += frames
            m[1] += mean * frames
            if most > m[2]:
                m[2], m[3] = most, name
            if name == "flood" and mode == 4:
                flood = (frames, mean, most)
print(f"heap at start-up {heap} bytes (the decoded images)")
print(f"stack high-water {stack} bytes (instrument ticks and the runner's outputs)")
names = {0: "attitude", 1: "heading", 4: "traffic"}
frames = sum(m[0] for m in modes.values())
total = sum(m[1] for m in modes.values())
print("instructions per composed frame:")
for mode, (n, s, most, where) in sorted(modes.items()):
    print(f"  mode {mode} {names.get(mode, ''):9s} {n:5d} frames  mean {s / n / 1e6:6.2f} M  max {most / 1e6:6.2f} M ({where})")
if flood:
    print(f"  traffic page, flood of 200 targets: mean {flood[1] / 1e6:.2f} M  max {flood[2] / 1e6:.2f} M")
print(f"  all {frames} frames: mean {total / frames / 1e6:.2f} M")
PY
