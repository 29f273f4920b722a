#!/usr/bin/env python3
"""Footprint of the board's firmware image, from the linker's map.

  footprint.py build-mcu/qd50-fw.map

Flash by kind (code and constants of the firmware, the embedded images, the
fonts, libpng and zlib, the board and its runner, the C and C++ libraries),
and static RAM buffer by buffer (every object of 4 KiB or more by name and
file, the rest summed), in RAM and in SDRAM.
"""
import re
import subprocess
import sys
from collections import defaultdict

OUTPUT = re.compile(r"^(\.[\w.]+)(\s+0x[0-9a-f]+\s+0x[0-9a-f]+.*)?$")
INPUT = re.compile(r"^ (\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)$")
FLASH = {".vectors": "code", ".text": "code", ".rodata": "constants", ".ARM.extab": "constants",
         ".ARM.exidx": "constants", ".init_array": "constants", ".data": "initialised data"}
RAM = {".data": "RAM", ".bss": "RAM", ".sdram_bss": "SDRAM"}


def origin(path):
    """Who an input file belongs to."""
    if "libqd50_firmware.a" in path:
        if "embed_qd50_images" in path:
            return "images"
        if "font_data" in path:
            return "fonts"
        return "firmware"
    if "libqd50_png.a" in path or "libqd50_zlib.a" in path:
        return "libpng and zlib"
    if "qd50-fw.elf.dir" in path:
        return "board and runner"
    return "C and C++ libraries"


def input_sections(map_path):
    """(output section, input section, size, file) for every placed input."""
    with open(map_path) as f:
        lines = f.read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("Linker script and memory map"))
    out_section, pending = None, None
    for line in lines[start + 1:]:
        m = OUTPUT.match(line)
        if m:
            out_section, pending = m.group(1), None
            continue
        m = INPUT.match(line)
        if m and (m.group(1) or pending):
            yield out_section, m.group(1) or pending, int(m.group(3), 16), m.group(4)
            pending = None
            continue
        s = line.strip()
        pending = s if s.startswith(".") and " " not in s else None


def demangle(names):
    out = subprocess.run(["arm-none-eabi-c++filt"], input="\n".join(names), check=True,
                         capture_output=True, text=True).stdout.split("\n")
    return dict(zip(names, out))


def short_file(path):
    m = re.search(r"\(([^)]+)\.obj\)$", path) or re.search(r"([^/]+)\.obj$", path)
    return m.group(1) if m else path.rsplit("/", 1)[-1]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    flash = defaultdict(int)
    ram = defaultdict(list)
    for out_section, in_section, size, path in input_sections(argv[1]):
        if not size:
            continue
        who = origin(path)
        if out_section in FLASH:
            flash[(who, "" if who in ("images", "fonts") else FLASH[out_section])] += size
        if out_section in RAM:
            symbol = in_section.split(".", 2)[2] if in_section.count(".") >= 2 else in_section
            ram[RAM[out_section]].append((size, symbol, short_file(path)))

    total = sum(flash.values())
    print(f"flash {total} bytes ({total / 1024:.0f} KiB)")
    for (who, kind), size in sorted(flash.items(), key=lambda kv: -kv[1]):
        print(f"  {who + (' ' + kind if kind else ''):44s} {size:8d}")
    instrument = sum(v for (w, _), v in flash.items()
                     if w in ("firmware", "images", "fonts", "libpng and zlib"))
    print(f"  {'(the instrument: firmware, images, fonts, libpng, zlib)':44s} {instrument:8d}")

    for region in ("RAM", "SDRAM"):
        objects = sorted(ram[region], reverse=True)
        names = demangle([name for _, name, _ in objects])
        total = sum(size for size, _, _ in objects)
        print(f"static {region} {total} bytes ({total / 1024:.0f} KiB)")
        small = 0
        for size, name, where in objects:
            if size >= 4096:
                print(f"  {names[name][:50] + ' (' + where + ')':66s} {size:8d}")
            else:
                small += size
        print(f"  {'everything under 4 KiB':66s} {small:8d}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
