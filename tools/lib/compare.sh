# shellcheck shell=bash
# Pieces shared by the comparisons of two runs' outputs: sourced by
# tools/compare_frames.sh (two desktop builds), tools/mcu/compare.sh (the
# board against the desktop) and tools/mcu/report.sh (the board's figures).

# display_mode_cases ARGS: one "NAME|OPTIONS" case a line for every display
# mode (attitude, heading, traffic) x style x data-field layout, named
# m<mode>s<style>l<layout>, its settings followed by ARGS.
display_mode_cases() {
  local mode style layout
  for mode in 0 1 4; do
    for style in 0 1 2; do
      for layout in 0 1 2 3; do
        printf '%s\n' "m${mode}s${style}l${layout}|--set UNIT_FUNCTION=$mode --set UI_STYLE=$style --set FIELD_LAYOUT=$layout $1"
      done
    done
  done
}

# same_bytes A B: true when the two files hold the same bytes.
same_bytes() { cmp -s "$1" "$2"; }

# compare_trees REFERENCE OTHER SAME MISSING DIFFERS EXTRA
# Every file under REFERENCE against the file at the same place under OTHER
# with the command SAME (called as SAME REFERENCE_FILE OTHER_FILE), then
# every file that only OTHER holds. Each fault is one line on stdout: the
# printf format MISSING, DIFFERS or EXTRA given the file's path relative to
# its folder. Sets compared_files to the number of files under REFERENCE;
# returns 1 at any fault, 0 when both trees hold the same files alike.
compare_trees() {
  local ref=$1 other=$2 same=$3 missing=$4 differs=$5 extra=$6 f rel status=0
  compared_files=0
  # shellcheck disable=SC2059  # the formats are the callers' own
  while IFS= read -r -d '' f; do
    rel=${f#"$ref/"}
    compared_files=$((compared_files + 1))
    if [ ! -e "$other/$rel" ]; then
      printf "$missing\n" "$rel"; status=1
    elif ! "$same" "$f" "$other/$rel"; then
      printf "$differs\n" "$rel"; status=1
    fi
  done < <(find "$ref" -type f -print0 | sort -z)
  # shellcheck disable=SC2059
  while IFS= read -r -d '' f; do
    rel=${f#"$other/"}
    [ -e "$ref/$rel" ] || { printf "$extra\n" "$rel"; status=1; }
  done < <(find "$other" -type f -print0 | sort -z)
  return $status
}
