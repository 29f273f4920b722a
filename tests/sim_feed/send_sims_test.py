#!/usr/bin/env python3
"""The sender script's demonstration flight makes sense to the instrument.

usage: send_sims_test.py QD50_SIM SEND_SIMS_PY

Stepped as the script steps it (ten lines a second) for two minutes: the
heading turns the way the wings bank, at a coordinated turn's rate; the load
factor is that of the turn; the altitudes climb at the vertical speed sent;
the true airspeed is above the indicated; every pair is one that `--sim`
accepts, at its sent value.
"""
import importlib.util
import math
import subprocess
import sys
import tempfile

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        if len(FAILURES) <= 20:
            print("FAIL:", message)
    return condition


def load_sender(path):
    found = importlib.util.spec_from_file_location("send_sims", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def parse(line):
    return {k: float(v) for k, v in (p.split("=") for p in line.split())}


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    sim, script = sys.argv[1:]
    demonstration = load_sender(script).Demonstration()
    lines = [demonstration.line(n / 10.0) for n in range(1201)]
    values = [parse(line) for line in lines]

    # Each second: the heading turns the way of the mean bank; a coordinated
    # turn at 105 kt takes about 2.9 deg/s at 15 deg of bank, 3.8 at 20.
    for n in range(10, len(values)):
        a = values[n - 10]
        b = values[n]
        turn = ((b["heading_deg"] - a["heading_deg"] + 180.0) % 360.0) - 180.0
        bank = sum(v["roll_deg"] for v in values[n - 10:n + 1]) / 11.0
        if abs(bank) > 5.0:
            check(turn * bank > 0, f"at {n / 10} s the heading moves {turn:+.2f} in a second at {bank:+.1f} deg of bank")
        if abs(bank) > 15.0:
            check(2.7 <= abs(turn) <= 4.0, f"at {n / 10} s a turn of {abs(turn):.2f} deg/s at {bank:+.1f} deg of bank")
    for n in range(1, len(values)):
        b = values[n]
        check(0.0 <= b["heading_deg"] < 360.0, f"heading {b['heading_deg']} at {n / 10} s")
        check(abs(b["g_load"] - 1.0 / math.cos(math.radians(b["roll_deg"]))) <= 0.006,
              f"load factor {b['g_load']} at {b['roll_deg']} deg of bank")
        check(b["slip"] == 0.0, "a coordinated turn keeps the ball centred")
        check(b["tas_kt"] > b["ias_kt"], f"TAS {b['tas_kt']} not above IAS {b['ias_kt']} at altitude")
        check(b["pressure_alt_ft"] == b["baro_alt_ft"], "pressure and indicated altitude differ at 29.92")
    minute = values[600]["baro_alt_ft"] - values[0]["baro_alt_ft"]
    check(abs(minute - values[0]["vs_fpm"]) <= 1, f"climbed {minute} ft in a minute at {values[0]['vs_fpm']} ft/min")
    check(max(v["roll_deg"] for v in values) > 15 and min(v["roll_deg"] for v in values) < -15,
          "the wings do not rock both ways")

    # The simulator takes each pair, at its value.
    with tempfile.TemporaryDirectory(prefix="qd50-send-sims-") as work:
        for line in (lines[0], lines[137], lines[1200]):
            args = [sim, "--list-sims"]
            for p in line.split():
                args += ["--sim", p]
            r = subprocess.run(args, capture_output=True, text=True, timeout=60, cwd=work)
            if not check(r.returncode == 0, f"--sim refuses {line!r}: {r.stderr.strip()}"):
                continue
            held = {l.split()[0]: float(l.split()[1]) for l in r.stdout.splitlines()
                    if len(l.split()) >= 2 and not l.split()[1].startswith('"')}
            for name, value in parse(line).items():
                check(abs(held[name] - value) <= 1e-4 * max(1.0, abs(value)),
                      f"{name} sent as {value}, the simulator holds {held[name]}")
    if FAILURES:
        print(f"{len(FAILURES)} failed")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
