#!/usr/bin/env python3
"""The FlightGear protocol file against the simulator it feeds.

usage: flightgear_test.py QD50_SIM PROTOCOL_XML

1. The file parses as strict XML (FlightGear's parser refuses what expat
   refuses, two hyphens inside a comment among them) and has the shape of a
   generic ASCII output protocol.
2. Every chunk's format writes exactly one name=number pair whose name is one
   that `qd50-sim --list-sims` knows.
3. Lines written as FlightGear writes them (value times factor plus offset,
   through the chunk's printf format) are pairs that `--sim` accepts, for a
   cruise, a steep descent in the cold and values at their extremes.
4. Such lines sent through `--sim-port` (on 127.0.0.1) leave the same frame
   and the same simulated values as the pairs given by `--sim`; FlightGear's
   positive slip (its ball to the left) puts the instrument's ball left of
   centre at the proportional place, FlightGear's full deflection puts it on
   the stop either side, and an altimeter setting of 29.97 inHg reaches the
   BARO field.
All files go into a temporary folder that is removed at the end.
"""
import functools
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "traffic"))
from link_e2e import read_png as read_png_uncached  # noqa: E402  (the link tests' PNG reader)

# The instrument's slip ball: image row band and the two reference marks.
BALL_ROWS = range(209, 229)
BALL_COLUMNS = range(105, 215)
REFERENCE_MARKS = (146, 147, 174, 175)
BALL_CENTRE_X = 160.3  # where the ball's light pixels centre with no slip
PIXELS_PER_SLIP = 47.0 / 7.0
SLIP_STOP = 42.0 / PIXELS_PER_SLIP  # beyond this the ball is pinned

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)
    return condition


@functools.lru_cache(maxsize=None)
def read_png(path):
    return read_png_uncached(path)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# --- The protocol file --------------------------------------------------------

def load_protocol(path):
    """The output chunks as dicts, after the strict parse and the shape checks."""
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as e:
        check(False, f"{path} is not well-formed XML: {e}")
        return []
    check(root.tag == "PropertyList", f"root element {root.tag}")
    output = root.find("generic/output")
    if not check(output is not None, "no generic/output block"):
        return []
    check((output.findtext("binary_mode") or "false").strip() == "false", "binary mode")
    check(output.findtext("line_separator") == "newline", "lines must end with a newline")
    check(output.findtext("var_separator") == "space", "pairs must be separated by blanks")
    chunks = []
    for c in output.findall("chunk"):
        chunks.append({
            "name": c.findtext("name"),
            "type": (c.findtext("type") or "int").strip(),
            "format": c.findtext("format") or "",
            "node": (c.findtext("node") or "").strip(),
            "factor": float(c.findtext("factor") or 1.0),
            "offset": float(c.findtext("offset") or 0.0),
        })
    return chunks


PAIR_FORMAT = re.compile(r"^([a-z][a-z0-9_]*)=(%[-+ #0]*[0-9]*(?:\.[0-9]+)?([fdi]))$")


def check_formats(chunks, sim_names):
    for c in chunks:
        m = PAIR_FORMAT.match(c["format"])
        if not check(m is not None, f"chunk '{c['name']}': format {c['format']!r} is not one name=number pair"):
            continue
        check(m.group(1) in sim_names, f"chunk '{c['name']}': {m.group(1)} is not a --list-sims name")
        check(c["type"] in ("float", "double", "int"), f"chunk '{c['name']}': type {c['type']}")
        check((m.group(3) == "f") == (c["type"] != "int"), f"chunk '{c['name']}': {c['format']} for {c['type']}")
        check(c["node"].startswith("/"), f"chunk '{c['name']}': node {c['node']!r}")
    names = [PAIR_FORMAT.match(c["format"]).group(1) for c in chunks if PAIR_FORMAT.match(c["format"])]
    check(len(names) == len(set(names)), f"a name is sent twice: {names}")


# What the instrument needs from the flight simulator.
WANTED = {"roll_deg", "pitch_deg", "heading_deg", "ias_kt", "tas_kt", "baro_alt_ft", "pressure_alt_ft",
          "baro_setting", "vs_fpm", "slip", "g_load", "aoa_deg", "oat_c"}


def as_float32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def flightgear_line(chunks, props):
    """One line as FlightGear's generic output writes it: offset + value x
    factor, cast to the chunk's type, through its printf format."""
    fields = []
    for c in chunks:
        value = props[c["node"]]
        if c["type"] == "float":
            v = as_float32(c["offset"] + as_float32(value) * c["factor"])
        elif c["type"] == "double":
            v = c["offset"] + value * c["factor"]
        else:
            v = int(c["offset"] + value * c["factor"])
        fields.append(c["format"] % v)
    return " ".join(fields) + "\n"


def pairs(line):
    return line.split()


# FlightGear property values (c172p): a cruise with right rudder (its ball
# left) and the altimeter at 29.97; a cold steep descent with left rudder; and
# values at their extremes.
CRUISE = {
    "/orientation/roll-deg": 12.5,
    "/orientation/pitch-deg": 3.2,
    "/orientation/heading-magnetic-deg": 271.3,
    "/instrumentation/airspeed-indicator/indicated-speed-kt": 96.4,
    "/instrumentation/airspeed-indicator/true-speed-kt": 101.9,
    "/instrumentation/altimeter/indicated-altitude-ft": 4520.0,
    "/instrumentation/altimeter/setting-inhg": 29.97,
    "/instrumentation/altimeter/pressure-alt-ft": 4470.0,
    "/instrumentation/vertical-speed-indicator/indicated-speed-fpm": -350.0,
    "/instrumentation/slip-skid-ball/indicated-slip-skid": 0.85,
    "/accelerations/pilot-g": 1.08,
    "/orientation/alpha-deg": 4.1,
    "/environment/temperature-degc": 6.3,
}
DESCENT = dict(CRUISE, **{
    "/orientation/roll-deg": -31.0,
    "/orientation/pitch-deg": -12.4,
    "/orientation/heading-magnetic-deg": 0.4,
    "/instrumentation/altimeter/indicated-altitude-ft": -210.0,
    "/instrumentation/altimeter/setting-inhg": 28.12,
    "/instrumentation/altimeter/pressure-alt-ft": 1420.0,
    "/instrumentation/vertical-speed-indicator/indicated-speed-fpm": -1850.0,
    "/instrumentation/slip-skid-ball/indicated-slip-skid": -1.2,
    "/accelerations/pilot-g": -0.6,
    "/orientation/alpha-deg": -2.5,
    "/environment/temperature-degc": -41.5,
})
EXTREMES = dict(CRUISE, **{
    "/orientation/roll-deg": 179.99,
    "/orientation/pitch-deg": -89.99,
    "/orientation/heading-magnetic-deg": 359.96,
    "/instrumentation/airspeed-indicator/indicated-speed-kt": 0.0,
    "/instrumentation/altimeter/indicated-altitude-ft": 45000.0,
    "/instrumentation/altimeter/setting-inhg": 31.0,
    "/instrumentation/slip-skid-ball/indicated-slip-skid": 3.0,
    "/accelerations/pilot-g": 6.5,
})


def check_pairs_accepted(sim, chunks, work):
    for label, props in (("cruise", CRUISE), ("descent", DESCENT), ("extremes", EXTREMES)):
        line = flightgear_line(chunks, props)
        args = [sim, "--list-sims"]
        for p in pairs(line):
            args += ["--sim", p]
        r = subprocess.run(args, capture_output=True, text=True, timeout=60, cwd=work)
        if not check(r.returncode == 0, f"{label}: --sim refuses the line {line!r}: {r.stderr.strip()}"):
            continue
        listed = dict(l.split()[:2] for l in r.stdout.splitlines() if len(l.split()) >= 2)
        for p in pairs(line):
            name, text = p.split("=")
            check(abs(float(listed[name]) - float(text)) <= 1e-4 * max(1.0, abs(float(text))),
                  f"{label}: {name} sent as {text}, the simulator holds {listed.get(name)}")


# --- Through the live feed -----------------------------------------------------

SECONDS = 15  # long enough for the smoothed ball and heading to settle


def write_script(path):
    with open(path, "w") as f:
        f.write("0.5 click left\n")  # past the start-up screen
        f.write(f"{SECONDS - 0.1} sims {os.path.basename(path)}.sims\n")


def fed_run(sim, line, work, tag):
    """qd50-sim fed by a sender that writes LINE 50 times a second, as
    FlightGear would; the sender starts first, so the values hold from the
    simulator's first frames."""
    port = free_udp_port()
    script = os.path.join(work, f"{tag}-fed.txt")
    write_script(script)
    frame = os.path.join(work, f"{tag}-fed.png")
    stop = threading.Event()

    def send():
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            while not stop.is_set():
                try:
                    s.sendto(line.encode("ascii"), ("127.0.0.1", port))
                except OSError:
                    pass  # nobody listening yet: FlightGear goes on the same way
                time.sleep(0.02)

    sender = threading.Thread(target=send)
    sender.start()
    time.sleep(0.1)
    proc = subprocess.Popen([sim, "--headless", "--realtime", "--no-link", "--set", "DEMO_MODE=0",
                             "--sim-port", str(port), "--script", script, "--seconds", str(SECONDS),
                             "--frame", frame], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    return proc, stop, sender, frame, script + ".sims"


def direct_run(sim, sim_pairs, work, tag):
    script = os.path.join(work, f"{tag}-direct.txt")
    write_script(script)
    frame = os.path.join(work, f"{tag}-direct.png")
    args = [sim, "--headless", "--no-link", "--set", "DEMO_MODE=0", "--script", script, "--seconds", str(SECONDS),
            "--frame", frame]
    for p in sim_pairs:
        args += ["--sim", p]
    r = subprocess.run(args, cwd=work, capture_output=True, text=True, timeout=120)
    check(r.returncode == 0, f"{tag}: qd50-sim with --sim exited {r.returncode}: {r.stderr.strip()}")
    return frame, script + ".sims"


def read_sims(path):
    with open(path) as f:
        return dict(l.split(None, 1) for l in f.read().splitlines() if l.strip())


def ball_centre(rows):
    """Mean column of the slip ball's light pixels."""
    xs = [x for y in BALL_ROWS for x in BALL_COLUMNS
          if x not in REFERENCE_MARKS and min(rows[y][x]) > 150 and max(rows[y][x]) - min(rows[y][x]) < 10]
    return sum(xs) / len(xs) if xs else None


def check_feed(sim, chunks, work):
    full_right_rudder = dict(CRUISE, **{"/instrumentation/slip-skid-ball/indicated-slip-skid": 1.6})
    full_left_rudder = dict(CRUISE, **{"/instrumentation/slip-skid-ball/indicated-slip-skid": -1.6})
    cases = {"cruise": CRUISE, "ball-left-stop": full_right_rudder, "ball-right-stop": full_left_rudder}
    lines = {tag: flightgear_line(chunks, props) for tag, props in cases.items()}
    for tag, line in lines.items():
        print(f"{tag}: {line.strip()}")
    # The three fed runs pace themselves to the wall clock: together.
    running = {tag: fed_run(sim, line, work, tag) for tag, line in lines.items()}
    fed = {}
    for tag, (proc, stop, sender, frame, sims) in running.items():
        out = proc.communicate(timeout=120)[0]
        stop.set()
        sender.join()
        check(proc.returncode == 0, f"{tag}: qd50-sim fed through --sim-port exited {proc.returncode}: {out.strip()}")
        check("skipped" not in out, f"{tag}: the feed skipped pairs: {out.strip()}")
        fed[tag] = (frame, sims)
    if FAILURES:
        return

    # The same values given by --sim: the same frame, the same values.
    for tag, line in lines.items():
        frame, sims = direct_run(sim, pairs(line), work, tag)
        fed_sims, direct_sims = read_sims(fed[tag][1]), read_sims(sims)
        for p in pairs(line):
            name = p.split("=")[0]
            check(fed_sims.get(name) == direct_sims.get(name),
                  f"{tag}: {name} is {fed_sims.get(name)} fed, {direct_sims.get(name)} by --sim")
        check(read_png(fed[tag][0]) == read_png(frame), f"{tag}: the fed frame differs from the --sim frame")

    # The altimeter setting arrived as 29.97 and changes what the BARO field shows.
    cruise = read_sims(fed["cruise"][1])
    check(abs(float(cruise["baro_setting"]) - 29.97) < 1e-4, f"baro_setting {cruise['baro_setting']}")
    at_2992, _ = direct_run(sim, [p for p in pairs(lines["cruise"]) if not p.startswith("baro_setting=")] +
                            ["baro_setting=29.92"], work, "standard-setting")
    check(read_png(at_2992) != read_png(fed["cruise"][0]), "29.97 and 29.92 draw the same frame")

    # The ball: FlightGear's positive slip (its ball left) puts ours left of
    # centre, as far as the scale says; full deflection pins it on the stop.
    slip = as_float32(CRUISE["/instrumentation/slip-skid-ball/indicated-slip-skid"])
    x = ball_centre(read_png(fed["cruise"][0]))
    check(x is not None and x < BALL_CENTRE_X - 10, f"positive FlightGear slip: ball at x {x}, not left of centre")
    sent = float(next(p for p in pairs(lines["cruise"]) if p.startswith("slip=")).split("=")[1])
    check(abs(sent) < SLIP_STOP, f"FlightGear's 0.85 is already at the stop ({sent})")
    check(x is not None and abs(x - (BALL_CENTRE_X + sent * PIXELS_PER_SLIP)) < 1.5,
          f"ball at x {x} for slip {sent} (FlightGear {slip})")
    for tag, beyond in (("ball-left-stop", -10), ("ball-right-stop", 10)):
        line = [p for p in pairs(lines[tag]) if not p.startswith("slip=")] + [f"slip={beyond}"]
        stop_frame, _ = direct_run(sim, line, work, tag + "-pinned")
        check(read_png(fed[tag][0]) == read_png(stop_frame), f"{tag}: FlightGear's full deflection is short of the stop")
    left, right = ball_centre(read_png(fed["ball-left-stop"][0])), ball_centre(read_png(fed["ball-right-stop"][0]))
    check(left is not None and right is not None and left < BALL_CENTRE_X - 40 < BALL_CENTRE_X + 40 < right,
          f"stops at x {left} and {right}")
    # Just short of FlightGear's stop the ball is not yet pinned: the scale is
    # not simply larger than it should be.
    near = dict(CRUISE, **{"/instrumentation/slip-skid-ball/indicated-slip-skid": 1.45})
    near_sent = float(next(p for p in pairs(flightgear_line(chunks, near)) if p.startswith("slip=")).split("=")[1])
    check(-SLIP_STOP < near_sent < -0.9 * SLIP_STOP, f"FlightGear 1.45 sends slip {near_sent}")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    sim, protocol = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="qd50-flightgear-") as work:
        r = subprocess.run([sim, "--list-sims"], capture_output=True, text=True, timeout=60, cwd=work)
        check(r.returncode == 0, f"--list-sims exited {r.returncode}")
        sim_names = {l.split()[0] for l in r.stdout.splitlines() if l.strip()}
        chunks = load_protocol(protocol)
        if chunks:
            check_formats(chunks, sim_names)
        sent = {PAIR_FORMAT.match(c["format"]).group(1) for c in chunks if PAIR_FORMAT.match(c["format"])}
        check(sent >= WANTED, f"quantities FlightGear does not send: {sorted(WANTED - sent)}")
        nodes = {c["node"] for c in chunks}
        check(nodes <= set(CRUISE), f"nodes this test has no value for: {sorted(nodes - set(CRUISE))}")
        if not FAILURES:
            check_pairs_accepted(sim, chunks, work)
        if not FAILURES:
            check_feed(sim, chunks, work)
    if FAILURES:
        print(f"{len(FAILURES)} failed")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
