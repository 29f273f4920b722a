#!/usr/bin/env python3
"""Where the board's instructions go: program counter samples (the board's
--board-profile file, little-endian 32-bit addresses taken at a fixed
instruction interval under QEMU's instruction counter) attributed to the
functions of the firmware image.

  profile.py qd50-fw.elf SAMPLES... [--top N]
"""
import bisect
import struct
import subprocess
import sys
from collections import Counter


def functions(elf):
    out = subprocess.run(["arm-none-eabi-nm", "-C", "-n", "--defined-only", elf],
                         check=True, capture_output=True, text=True).stdout
    starts, names = [], []
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in "tTwW":
            starts.append(int(parts[0], 16) & ~1)
            names.append(parts[2])
    return starts, names


def main(argv):
    top = 25
    if "--top" in argv:
        i = argv.index("--top")
        top = int(argv[i + 1])
        del argv[i:i + 2]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    starts, names = functions(argv[1])
    counts = Counter()
    total = 0
    for path in argv[2:]:
        data = open(path, "rb").read()
        for (pc,) in struct.iter_unpack("<I", data[:len(data) // 4 * 4]):
            i = bisect.bisect_right(starts, pc & ~1) - 1
            counts[names[i] if i >= 0 else "?"] += 1
            total += 1
    if not total:
        print("no samples")
        return 1
    print(f"{total} samples")
    for name, n in counts.most_common(top):
        print(f"  {100.0 * n / total:5.1f} %  {name[:100]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
