#!/usr/bin/env python3
"""Checks that the firmware's includes run one way, downward.

Layers, lowest first (a file may include its own layer's headers and any
layer below, never one above; the firmware never includes host/):

  numeric/                   the instrument's own math (the same bits everywhere)
  hal/                       the hardware interface
  graphics/                  layers, primitives, fonts, images
  setup/config.h, .cpp       the settings table every layer above reads
  widgets/                   event codes, filters, utilities, knob label,
                             display mode, demonstration generator
  display/ traffic/ gps/     pages, decoders, menus (one layer: they may
  setup/ xpdr/               include each other's headers)
  ui/                        composer and dispatcher
  app/                       the instrument: creation and schedules

host/, tests/, bench/, fuzz/ and tools/ sit outside the firmware and may
include any of it.

Usage: check_layers.py [ROOT]      check the tree at ROOT (default: .)
       check_layers.py --self-test show that each kind of fault is caught
"""
import os
import re
import sys
import tempfile

FIRMWARE = ["numeric", "hal", "graphics", "widgets", "display", "traffic", "gps", "setup", "xpdr", "ui", "app"]
LAYER_NAMES = ["numeric", "hal", "graphics", "settings", "widgets", "pages", "ui", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """Layer index of a repository-relative path; None outside the firmware;
    -1 for host/."""
    parts = path.split("/")
    top = parts[0]
    if top == "host":
        return -1
    if top not in FIRMWARE:
        return None
    if top == "setup" and len(parts) == 2 and parts[1] in ("config.h", "config.cpp"):
        return LAYER_NAMES.index("settings")
    if top in ("display", "traffic", "gps", "setup", "xpdr"):
        return LAYER_NAMES.index("pages")
    return LAYER_NAMES.index(top)


def check(root):
    faults = []
    for top in FIRMWARE:
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = layer_of(rel)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if "/" not in target:  # beside the including file
                            target = os.path.dirname(rel) + "/" + target
                        other = layer_of(target)
                        if other is None:
                            continue
                        if other == -1:
                            faults.append(f"{rel}:{number}: the firmware includes host/ ({m.group(1)})")
                        elif other > own:
                            faults.append(
                                f"{rel}:{number}: {LAYER_NAMES[own]} may not include "
                                f"{LAYER_NAMES[other]} ({m.group(1)}); pass it down as a "
                                f"parameter or a hook set at creation")
    return faults


def self_test():
    cases = [
        # (file, its text, expected number of faults)
        ("graphics/a.cpp", '#include "widgets/events.h"\n', 1),
        ("graphics/b.cpp", '#include "setup/config.h"\n', 1),
        ("widgets/c.cpp", '#include "display/heading/heading.h"\n', 1),
        ("widgets/d.cpp", '#include "ui/input.h"\n', 1),
        ("traffic/e.cpp", '#include "ui/compose.h"\n', 1),
        ("ui/f.cpp", '#include "app/instrument.h"\n', 1),
        ("app/g.cpp", '#include "host/link.h"\n', 1),
        ("hal/h.h", '#include "graphics/frame.h"\n', 1),
        ("display/i.cpp", '  #  include "host/hal.h"\n', 1),
        # Downward and sideways among the pages are fine.
        ("traffic/j.cpp", '#include "display/heading/heading.h"\n#include "widgets/util.h"\n', 0),
        ("widgets/k.cpp", '#include "setup/config.h"\n#include "graphics/text.h"\n#include "k.h"\n', 0),
        ("app/l.cpp", '#include "ui/compose.h"\n#include <cstdio>\n', 0),
        ("host/m.cpp", '#include "app/instrument.h"\n', 0),
    ]
    failed = 0
    for path, text, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
            got = len(check(root))
            if got != expected:
                print(f"self-test: {path} with {text.strip()!r}: {got} faults, expected {expected}")
                failed += 1
    return failed


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return 1 if self_test() else 0
    root = argv[1] if len(argv) > 1 else "."
    faults = check(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
