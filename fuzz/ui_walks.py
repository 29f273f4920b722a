#!/usr/bin/env python3
"""Writes the seeds of the UI fuzzer (fuzz/corpus/ui) from the walks the
tests take through the instrument: the menu walks, the procedures, squawk and
flight-ID entry, the traffic page's select mode and options, the knob
editors, the data-field menu, brightness, the unit-function cycle.

A walk is its settings (as --set NAME=VALUE gives them), start flags and
steps in the words of the menu tests: "start", "open setup", "open install",
"click CONTROL", "hold CONTROL [S]", "turn N" (negative anticlockwise),
"wait S", "sim NAME VALUE", "chord". Actions follow each other 0.2 s apart
(the tests leave 0.5 s; the fuzzer keeps its walks short). The byte layout is
the one fuzz/ui.cpp reads; the setting indices come from settings/settings.h and
the simulated values from the harness's own table, so the seeds follow both.

    fuzz/ui_walks.py            # rewrite fuzz/corpus/ui/walk-*
    fuzz/ui_walks.py --check    # exit 1 when the committed seeds differ
"""
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAP_TICKS = 10  # 0.2 s between actions
CONTROLS = {"knob": 0, "left": 1, "right": 2}

# Start flags.
SKIP_STARTUP = 1
TRAFFIC = 2

OFF = "DEMO_MODE=0"
WALKS = {
    # Setup and installation menus (the menu tests' walks).
    "menu-setup-title-install": ([OFF], 0, "start; open setup; click left; turn 1; click left; "
                                 "open setup; turn 1; turn 12; click left"),
    "menu-identification": ([OFF], 0, "start; open install; turn 39; turn 1; turn 1; turn 1; "
                            "turn 1; turn 2; click left"),
    "menu-vne-word": ([OFF, "IAS_VNE=255"], 0, "start; open install; turn 18; click knob; turn 1; "
                      "click knob; click left"),
    "menu-plst-refused": ([OFF], 0, "start; open install; turn 24; click knob; turn 2; click knob; "
                          "click left; turn -1; click knob; click left"),
    "menu-nav-source": ([OFF], 0, "start; open install; turn 23; click knob; turn 1; turn -1; "
                        "click knob; turn 1; click knob; turn 2; turn -2; click knob"),
    "menu-serial1-none": ([OFF], 0, "start; open install; turn 24; click knob; turn -2; click knob"),
    "menu-serial4-aid": ([OFF], 0, "start; open install; turn 27; click knob; turn 1; click knob; "
                         "turn 1; turn -1; click knob; turn -1"),
    "menu-aoa-vmc": ([OFF, "AOA_FUNC=1", "AOA_ALERT=1", "AOA_LOW_LIM=5", "AOA_HIGH_LIM=15"], 0,
                     "start; open setup; turn 5; click knob; turn -15; click knob; turn 1; "
                     "click knob; turn 15; click left; open install; turn 19; click knob; "
                     "turn -21; turn 1"),
    "menu-gyro-skips": ([OFF, "UNIT_FUNCTION=1"], 0, "start; open install; turn 2; turn 1; "
                        "turn -1; click left; open setup; turn 2; turn 1; turn -1"),
    "menu-alerts": ([OFF], 0, "start; open setup; turn 7; click knob; turn 1; click knob; turn 1; "
                    "click knob; turn 3; click knob; turn 2; click knob; turn -9; click knob; "
                    "turn 2; click knob; turn 1; click knob; turn 20"),
    "menu-style-font-volume": ([OFF], 0, "start; open setup; turn 1; click knob; turn 2; "
                               "click knob; turn 1; click knob; turn 1; click knob; turn 1; "
                               "click knob; turn 6; click knob"),
    "menu-trims": ([OFF], 0, "start; open install; turn 3; click knob; turn 30; turn -3; "
                   "click knob; turn 2; click knob; turn -12; click knob; turn 3; click knob; "
                   "turn 5; click knob; turn 5; click knob; turn 4; click knob"),
    "menu-alt-trim-hi": ([OFF], 0, "start; open install; turn 8; click knob; turn 3; click knob; "
                         "turn 1; click knob; turn 2"),
    "menu-demo-mode": ([OFF], 0, "start; open install; turn 36; click knob; turn 2; turn -1; "
                       "click knob; click left"),
    # Procedures.
    "proc-pitot-zero": ([OFF], 0, "start; open install; turn 10; click knob; click right; "
                        "wait 3; click knob; click left"),
    "proc-qdmag-install": ([OFF], 0, "sim remote_mag_installed 1; start; open install; turn 29; "
                           "click knob; click right; turn 2; click right; click right; turn 1; "
                           "click right; click right; click right; click right; click left"),
    "proc-qdmag-cal": ([OFF], 0, "sim remote_mag_installed 1; sim mag_field 50; sim rate_z 20; "
                       "start; open install; turn 30; click knob; click right; sim heading_deg 90; "
                       "wait 1; sim heading_deg 180; wait 1; sim heading_deg 270; wait 1; "
                       "click right; click left"),
    "proc-monitors": ([OFF], 0, "start; open install; turn 32; click knob; wait 1; click knob; "
                      "turn 1; click knob; wait 1; click knob; click left"),
    "proc-gyro-cal": ([OFF], 0, "sim warmup_remaining 0; start; open install; turn 34; "
                      "click knob; click right; wait 4; click left"),
    "proc-int-mag-cal": ([OFF, "SERIAL_4=0"], 0, "sim mag_field 50; sim rate_z 20; start; "
                         "open install; turn 35; click knob; click right; wait 2; click left; "
                         "click left"),
    "proc-reset-qdlink": ([OFF, "SERIAL_3=1"], 0, "start; open install; turn 37; click knob; "
                          "click right; hold right; click left"),
    "proc-pulsart-gtm": ([OFF], 0, "start; open install; turn 38; click knob; click right; "
                         "wait 2; click knob; click left"),
    # The transponder layout: squawk and flight-ID entry, modes, IDENT, VFR.
    "xpdr-squawk-7000": ([OFF, "FIELD_LAYOUT=3"], 0, "start; click knob; turn 6; click knob; "
                         "turn 1; click knob; turn 6; click left"),
    "xpdr-flight-id": ([OFF, "FIELD_LAYOUT=3"], 0, "start; click knob; hold knob; click knob; "
                       "turn 3; click knob; turn 1; click knob; turn 5; click right; turn 2; "
                       "click left"),
    "xpdr-modes-ident-vfr": ([OFF, "FIELD_LAYOUT=3"], 0, "start; click knob; click right; "
                             "click right; click left; hold left; click left; wait 1; "
                             "sim ident_request 1; click knob"),
    "xpdr-not-connected": ([OFF, "FIELD_LAYOUT=3"], 0, "sim xpdr_status 1; start; click knob; "
                           "turn 2; click right; click left"),
    # The traffic page: zoom, select mode, the options menu and the ownship
    # address.
    "traffic-select": ([OFF, "UNIT_FUNCTION=4", "SERIAL_3=1"], TRAFFIC, "wait 1; start; wait 2; "
                       "turn 2; turn -3; click knob; turn 1; turn 1; turn -1; click knob"),
    "traffic-options": ([OFF, "UNIT_FUNCTION=4", "SERIAL_3=1"], TRAFFIC, "wait 1; start; wait 1; "
                        "click left; turn 1; click knob; turn 2; click knob; turn 1; click knob; "
                        "click knob; turn 3; click knob; turn 1; click right; click left"),
    "traffic-filter-own": ([OFF, "UNIT_FUNCTION=4", "SERIAL_3=1", "OWNSHIP_ICAO=4919860"],
                           TRAFFIC, "start; wait 2; click left; click knob; turn 3; click knob; "
                           "click left; click knob; turn 1; click knob"),
    # The knob on the pages: altimeter setting, heading bug, DG, targets,
    # the autopilot strip, the arc range.
    "knob-attitude": ([OFF, "FIELD_LAYOUT=2"], 0, "start; turn 3; click knob; turn -2; click knob; "
                      "turn 5; click knob; turn 4; click knob; click knob"),
    "knob-heading": ([OFF, "UNIT_FUNCTION=1"], 0, "start; turn 5; click knob; click knob; "
                     "turn -3; click knob; hold knob"),
    "knob-arc-range": ([OFF, "UNIT_FUNCTION=1", "FIELD_LAYOUT=2"], 0, "start; turn 4; turn -6; "
                       "click knob; turn 2; click knob"),
    "knob-autopilot": ([OFF, "SERIAL_2=3"], 0, "start; click knob; click knob; click knob; "
                       "click knob; click knob; click knob; turn 1; click knob; click left"),
    # Data-field menu, layouts, brightness, the function cycle, the chord.
    "fields-menu": ([OFF], 0, "start; click left; turn 1; click knob; turn 4; click knob; turn 2; "
                    "click knob; turn -3; click left"),
    "fields-layouts": ([OFF], 0, "start; click right; click right; click right; click right; "
                       "click right"),
    "brightness": ([OFF], 0, "start; hold right; turn 3; click left; turn -2; click right"),
    "function-cycle": ([OFF, "SERIAL_3=1"], TRAFFIC, "start; hold knob; hold knob; hold knob; "
                       "hold knob"),
    "function-lock": ([OFF, "FUNCTION_LOCK=1"], 0, "start; hold knob; click left; click left; "
                      "click left; turn 2; click knob; turn 1; click knob"),
    "demo-chord": ([], 0, "start; click left; turn 1; chord; wait 1; click left"),
    "alert-ack": ([OFF, "G_ALERT=1"], SKIP_STARTUP, "sim g_load 4; wait 1; click knob; "
                  "sim g_load 1"),
}


def setting_indices():
    text = open(os.path.join(ROOT, "settings", "settings.h")).read()
    body = text[text.index("enum SettingIndex"):]
    body = body[:body.index("};")]
    return {m.group(1): int(m.group(2)) for m in re.finditer(r"(\w+) = (\d+),", body)}


def sim_table():
    text = open(os.path.join(ROOT, "fuzz", "ui.cpp")).read()
    body = text[text.index("} SIMS[] = {"):]
    body = body[:body.index("};")]
    return [(m.group(1), float(m.group(2)), float(m.group(3)))
            for m in re.finditer(r'\{"(\w+)", (-?[\d.]+), (-?[\d.]+)\}', body)]


def ticks_ops(ticks):
    """Wait operations for a number of frame ticks."""
    ops = []
    while ticks >= 16:
        n = min(ticks // 16, 16)
        ops.append(7 | (n - 1) << 4)
        ticks -= 16 * n
    if ticks:
        ops.append(6 | (ticks - 1) << 4)
    return ops


def walk_ops(steps, sims):
    ops = []
    names = [s[0] for s in sims]

    def gap():
        ops.extend(ticks_ops(GAP_TICKS))

    def click(control):
        ops.append(2 | CONTROLS[control] << 4)
        gap()

    for step in [s.strip() for s in steps.split(";") if s.strip()]:
        words = step.split()
        if step == "start":
            click("left")
        elif step in ("open setup", "open install"):
            for _ in range(3 if step.endswith("install") else 2):
                click("left")
        elif words[0] == "click":
            click(words[1])
        elif words[0] == "hold":
            seconds = float(words[2]) if len(words) > 2 else 2.5
            ops += [3 | CONTROLS[words[1]] << 4, int(round(seconds * 10)) - 1]
            gap()
        elif words[0] == "turn":
            n = int(words[1])
            kind = 4 if n > 0 else 5
            n = abs(n)
            while n:
                k = min(n, 16)
                ops.append(kind | (k - 1) << 4)
                n -= k
            gap()
        elif words[0] == "wait":
            ops.extend(ticks_ops(int(round(float(words[1]) * 50))))
        elif words[0] == "sim":
            name, lo, hi = sims[names.index(words[1])]
            value = min(max(float(words[2]), lo), hi)
            ops += [8, names.index(words[1]), int(round((value - lo) / (hi - lo) * 255))]
        elif step == "chord":
            ops.append(9 | 4 << 4)  # 0.5 s
            gap()
        else:
            sys.exit(f"ui_walks.py: no such step '{step}'")
    return ops


def seed(settings, flags, steps, indices, sims):
    out = bytearray([flags, len(settings)])
    assert len(settings) < 16
    for assignment in settings:
        name, value = assignment.split("=")
        out.append(indices[name])
        out += struct.pack(">i", int(value))
    out += bytes(walk_ops(steps, sims))
    return bytes(out)


def main():
    indices = setting_indices()
    sims = sim_table()
    corpus = os.path.join(ROOT, "fuzz", "corpus", "ui")
    seeds = {"walk-" + name: seed(settings, flags, steps, indices, sims)
             for name, (settings, flags, steps) in WALKS.items()}
    if sys.argv[1:] == ["--check"]:
        present = {n for n in os.listdir(corpus) if n.startswith("walk-")} if os.path.isdir(corpus) else set()
        stale = sorted(present ^ set(seeds))
        stale += sorted(n for n in present & set(seeds)
                        if open(os.path.join(corpus, n), "rb").read() != seeds[n])
        if stale:
            sys.exit("ui_walks.py: fuzz/corpus/ui is not what the walks give (" + ", ".join(stale) +
                     "); run fuzz/ui_walks.py")
        return
    if sys.argv[1:]:
        sys.exit("usage: ui_walks.py [--check]")
    os.makedirs(corpus, exist_ok=True)
    for name in os.listdir(corpus):
        if name.startswith("walk-"):
            os.remove(os.path.join(corpus, name))
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
