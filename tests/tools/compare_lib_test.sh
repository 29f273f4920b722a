#!/usr/bin/env bash
# The comparison pieces the frame, board and report scripts share
# (tools/lib/compare.sh, tools/lib/png_pixels.py): a missing, a changed and
# an extra file are each named, alike trees pass, the display-mode cases are
# all there, and a poked pixel is found where it was changed.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/lib/compare.sh
. "$root/tools/lib/compare.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/qd50-compare-lib.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # what got want
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s\n  got:  %s\n  want: %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/a/case1" "$work/a/case2" "$work/b/case1" "$work/b/case2"
printf 'one' >"$work/a/case1/f.txt"; printf 'one' >"$work/b/case1/f.txt"
printf 'two' >"$work/a/case2/g.txt"; printf 'tw0' >"$work/b/case2/g.txt"
printf 'x' >"$work/a/case2/only-a.txt"
printf 'y' >"$work/b/case1/only b.txt"  # a blank in the name

out=$(compare_trees "$work/a" "$work/b" same_bytes 'missing: %s' 'differs: %s' 'extra: %s')
expect "a fault makes the status 1" "$?" 1
expect "each fault named once, in order" "$out" "differs: case2/g.txt
missing: case2/only-a.txt
extra: case1/only b.txt"
compare_trees "$work/a" "$work/b" same_bytes '%s' '%s' '%s' >/dev/null
expect "the files under the reference counted" "$compared_files" 3

rm "$work/a/case2/only-a.txt" "$work/b/case1/only b.txt"
printf 'two' >"$work/b/case2/g.txt"
out=$(compare_trees "$work/a" "$work/b" same_bytes 'missing: %s' 'differs: %s' 'extra: %s')
expect "alike trees pass" "$?" 0
expect "alike trees print nothing" "$out" ""

mapfile -t cases < <(display_mode_cases "--seconds 12")
expect "a case for every mode, style and layout" "${#cases[@]}" 36
expect "the first case" "${cases[0]}" "m0s0l0|--set UNIT_FUNCTION=0 --set UI_STYLE=0 --set FIELD_LAYOUT=0 --seconds 12"
expect "the last case" "${cases[35]}" "m4s2l3|--set UNIT_FUNCTION=4 --set UI_STYLE=2 --set FIELD_LAYOUT=3 --seconds 12"

# A 4 x 3 RGB picture, every pixel different, poked at (2, 1).
png="$root/tools/lib/png_pixels.py"
python3 - "$root/tools/lib" "$work/p.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import png_pixels
rows = [bytearray(b for x in range(4) for b in (x * 60, y * 80, 7)) for y in range(3)]
png_pixels.write(sys.argv[2], 4, 3, 2, rows)
PY
python3 "$png" poke "$work/p.png" "$work/q.png" 2 1
expect "a poked picture differs at the pixel" "$(python3 "$png" diff "$work/p.png" "$work/q.png")" \
  "first different pixel (2, 1): 785007 and 87aff8"
expect "a picture is the same as itself" "$(python3 "$png" diff "$work/p.png" "$work/p.png")" "same pixels"
expect "the colours read back" "$(python3 -c "
import sys; sys.path.insert(0, '$root/tools/lib'); import png_pixels
print(png_pixels.read_rgb('$work/q.png')[2][1][1:3])")" "[(60, 80, 7), (135, 175, 248)]"

[ $failures -eq 0 ] && echo "compare pieces: all checks passed"
[ $failures -eq 0 ]
