#!/usr/bin/env python3
"""The simulator and qd50-link over loopback UDP, as a user runs them.

usage: link_e2e.py CASE QD50_SIM QD50_LINK WORKDIR
CASE: demo (demo traffic into the simulator, its output into the listener),
      replay (a recording sent by qd50-link replay), capture (--link-input),
      cli (qd50-link's usage handling), page (demo traffic drawn on the
      traffic page), scene (a written demo replayed on the traffic page with
      its default filter: every target within range drawn with the height
      tag the scene intends), flood (the flood over UDP, and a short soak of
      a written flood with the list checks on).
Every port is a free one found at run time; nothing leaves 127.0.0.1.
"""
import json
import math
import os
import socket
import struct
import subprocess
import sys
import zlib


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def load(path):
    with open(path) as f:
        return json.load(f)


def read_png(path):
    """The RGB rows of an 8-bit RGB or RGBA PNG as the simulator writes it."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i * bpp:i * bpp + 3]) for i in range(width)])
        prev = line
    return rows


def cyan_pixels(rows, y_max):
    """Pixels of the airborne-target cyan (0x00FDFD at any strength from a third)."""
    return sum(1 for row in rows[:y_max] for (r, g, b) in row if r < 16 and g > 84 and abs(g - b) <= 4)


SRC = os.path.dirname(os.path.abspath(__file__))
STRATUX = os.path.join(SRC, "..", "data", "gdl90", "stratux-ground-2018.bin")


def case_demo(sim, link, work):
    sim_port, peer_port = free_udp_port(), free_udp_port()
    out = os.path.join(work, "demo.json")
    listen = subprocess.Popen([link, "listen", "--bind", f"127.0.0.1:{peer_port}", "--seconds", "11"],
                              stdout=subprocess.PIPE, text=True)
    demo = subprocess.Popen([link, "demo", "--to", f"127.0.0.1:{sim_port}", "--from-port", "0", "--seconds", "11"])
    run = subprocess.run([sim, "--headless", "--realtime", "--seconds", "8", "--traffic-json", out,
                          "--link-port", str(sim_port), "--link-peer", f"127.0.0.1:{peer_port}",
                          "--set", "SERIAL_3=1"], timeout=60)
    demo.wait(timeout=30)
    lines = listen.communicate(timeout=30)[0].splitlines()
    check(run.returncode == 0, f"qd50-sim exited {run.returncode}")
    check(demo.returncode == 0, f"qd50-link demo exited {demo.returncode}")

    # What the demo put into the instrument's traffic list.
    j = load(out)
    print(json.dumps(j["targets"], indent=None)[:2000])
    check(j["traffic_status"] == "TRAFFIC_OK", f"status {j['traffic_status']}")
    check(j["ownship"]["callsign"] == "QD50DEMO", "ownship callsign")
    check(j["ownship"]["magnetic_track"] is not None, "ownship magnetic track")
    targets = {t["callsign"]: t for t in j["targets"]}
    expected = {"N172SP": (2.0, 4.5), "N7700E": (3.5, 6.5), "GNDVEH1": (1.0, 2.0),
                "NOTRACK": (3.0, 5.0), "TISB01": (5.0, 9.0), "FAR20": (17.0, 23.0)}
    raw_expected = {"DLH4AB": (4.0, 8.0), "HBZEN": (1.5, 3.5), "SWR7TX": (0.5, 5.5)}
    check(set(targets) == set(expected) | set(raw_expected), f"callsigns {sorted(targets)}")
    for name, (low, high) in expected.items():
        r = targets[name]["range_nm"]
        check(r is not None and low <= r <= high, f"{name} range {r}")
        check(targets[name]["age"] <= 1, f"{name} age {targets[name]['age']}")
    check(targets["N7700E"]["emergency_code"] == 1, "emergency code")
    check(targets["GNDVEH1"]["airborne"] is False, "ground target airborne")
    check(targets["NOTRACK"]["track"] is None, "target without a track has one")
    check(targets["N172SP"]["track"] is not None, "target with a track lost it")
    check(targets["TISB01"]["address_type"] == 2, "TIS-B address type")
    # Aircraft relayed as raw 1090 MHz squitters, decoded by the instrument.
    for name, (low, high) in raw_expected.items():
        r = targets[name]["range_nm"]
        check(r is not None and low <= r <= high, f"raw {name} range {r}")
        check(targets[name]["age"] <= 1, f"raw {name} age {targets[name]['age']}")
    # 2500 ft above and 800 ft below the ownship's 8191 ft, in 25-ft and 100-ft (Gillham) steps.
    check(targets["DLH4AB"]["pressure_altitude"] == 10700, f"DLH4AB altitude {targets['DLH4AB']['pressure_altitude']}")
    check(targets["HBZEN"]["pressure_altitude"] == 7400, f"HBZEN altitude {targets['HBZEN']['pressure_altitude']}")
    check(targets["DLH4AB"]["ground_speed"] in (80, 81), f"DLH4AB speed {targets['DLH4AB']['ground_speed']}")
    check(targets["SWR7TX"]["airborne"] is False, "surface target airborne")
    check(targets["DLH4AB"]["airborne"] is True, "raw target on the ground")

    # What the instrument sent back, once a second for 8 seconds.
    print("\n".join(lines))
    kinds = [line.split()[1] for line in lines]
    check(all(line.endswith("crc ok") for line in lines), "a message with a bad CRC")
    check(kinds.count("DEVICE_RECORD") == 1, "device record not exactly once")
    check(kinds.count("AHRS") == 8, f"{kinds.count('AHRS')} AHRS messages in 8 s")
    check(kinds.count("AIR_DATA") == 8, f"{kinds.count('AIR_DATA')} air-data messages in 8 s")
    ids = [float(line.split()[0]) for line in lines if line.split()[1] == "IDENTIFICATION"]
    check(len(ids) == 2 and 4.5 < ids[1] - ids[0] < 5.5, f"IDENTIFICATION at {ids}")
    check(kinds[0] == "DEVICE_RECORD", "the device record comes first")


def case_replay(sim, link, work):
    sim_port = free_udp_port()
    out = os.path.join(work, "replay.json")
    sim_run = subprocess.Popen([sim, "--headless", "--realtime", "--seconds", "4", "--traffic-json", out,
                                "--link-port", str(sim_port), "--link-peer", f"127.0.0.1:{free_udp_port()}"])
    replay = subprocess.run([link, "replay", STRATUX, "--to", f"127.0.0.1:{sim_port}", "--from-port", "0",
                             "--rate", "200"], capture_output=True, text=True, timeout=30)
    check(sim_run.wait(timeout=60) == 0, "qd50-sim failed")
    check(replay.returncode == 0, f"replay exited {replay.returncode}: {replay.stderr}")
    check("replayed 162 frames" in replay.stderr, replay.stderr)
    j = load(out)
    names = sorted(t["callsign"] for t in j["targets"])
    check(names == ["DAL1253", "NKS562"], f"targets {names}")


def case_capture(sim, link, work):
    out = os.path.join(work, "capture.json")
    run = subprocess.run([sim, "--headless", "--seconds", "8", "--no-link", "--link-input", STRATUX,
                          "--traffic-json", out], timeout=60)
    check(run.returncode == 0, f"qd50-sim exited {run.returncode}")
    j = load(out)
    targets = {t["address"]: t for t in j["targets"]}
    check(sorted(targets) == ["A8063E", "A9704D"], f"targets {sorted(targets)}")
    check(targets["A9704D"]["callsign"] == "DAL1253", "callsign")
    check(targets["A8063E"]["vertical_rate"] == -832, "vertical rate")
    check(j["ownship"]["address"] == "F00000", "ownship address")
    # Run twice: the replay is deterministic.
    again = os.path.join(work, "capture2.json")
    subprocess.run([sim, "--headless", "--seconds", "8", "--no-link", "--link-input", STRATUX,
                    "--traffic-json", again], timeout=60, check=True)
    check(load(again) == j, "two headless replays differ")
    bad = subprocess.run([sim, "--headless", "--seconds", "1", "--no-link", "--link-input",
                          os.path.join(work, "missing.bin")], capture_output=True, text=True, timeout=60)
    check(bad.returncode != 0 and "missing.bin" in bad.stderr, f"missing capture: {bad.returncode} {bad.stderr}")


def case_cli(sim, link, work):
    def run(*args):
        return subprocess.run([link, *args], capture_output=True, text=True, timeout=30)
    r = run("--help")
    check(r.returncode == 0 and "demo" in r.stdout and "listen" in r.stdout, "--help")
    r = run("--version")
    check(r.returncode == 0 and "qd50-link" in r.stdout, "--version")
    for args in [(), ("fly",), ("demo", "--seconds", "x"), ("replay",), ("replay", os.path.join(work, "none.bin")),
                 ("demo", "--from-port", "70000"), ("demo", "--altitude", "60001"), ("listen", "--count", "-1")]:
        r = run(*args)
        check(r.returncode == 2, f"{args}: exit {r.returncode}")
        check(r.stderr.strip() and len(r.stderr.strip().splitlines()) <= 2, f"{args}: stderr {r.stderr!r}")
    r = run("demo", "--to", "127.0.0.1:99999", "--seconds", "1")
    check(r.returncode == 1 and "port" in r.stderr, f"bad --to: {r.returncode} {r.stderr}")
    unwritable = os.path.join(work, "no-such-folder", "demo.bin")
    r = run("demo", "--out", unwritable, "--seconds", "1")
    check(r.returncode == 1 and unwritable in r.stderr, f"unwritable --out: {r.returncode} {r.stderr}")


def case_page(sim, link, work):
    """qd50-link demo traffic over UDP, drawn on the traffic page (display mode 4)
    with its default altitude filter."""
    sim_port = free_udp_port()
    frame, out = os.path.join(work, "page.png"), os.path.join(work, "page.json")
    script = os.path.join(work, "page.txt")
    with open(script, "w") as f:
        f.write("0 click knob\n")  # past the start-up screen
    demo = subprocess.Popen([link, "demo", "--to", f"127.0.0.1:{sim_port}", "--from-port", "0", "--seconds", "9"])
    run = subprocess.run([sim, "--headless", "--realtime", "--seconds", "7", "--script", script,
                          "--frame", frame, "--traffic-json", out,
                          "--link-port", str(sim_port), "--link-peer", f"127.0.0.1:{free_udp_port()}",
                          "--set", "UNIT_FUNCTION=4", "--set", "DEMO_MODE=0"], timeout=60)
    demo.wait(timeout=30)
    check(run.returncode == 0, f"qd50-sim exited {run.returncode}")
    j = load(out)
    check(j["traffic_status"] == "TRAFFIC_OK", f"status {j['traffic_status']}")
    near = [t for t in j["targets"] if t["range_nm"] is not None and t["range_nm"] <= 15 and t["airborne"]]
    check(len(near) >= 4, f"{len(near)} airborne targets within 15 NM")
    # Each airborne target within range is a cyan symbol with its tag.
    cyan = cyan_pixels(read_png(frame), 212)
    print(f"{len(near)} airborne targets within 15 NM, {cyan} cyan pixels")
    check(cyan > 40 * len(near) // 2, f"only {cyan} cyan pixels for {len(near)} targets")
    # Run as the README runs it (the default filter): the whole scene.
    check_scene(frame, out)


# The demo scene's height tags (hundreds of feet above or below the ownship);
# None: a surface target, which reports no altitude and has no tag.
SCENE_TAGS = {"N172SP": "+05", "N7700E": "-12", "NOTRACK": "+02", "TISB01": "+15", "DLH4AB": "+25",
              "HBZEN": "-08", "GNDVEH1": None, "SWR7TX": None}
SCENE_OUT_OF_RANGE = {"FAR20"}  # about 20 NM away, beyond the page's 15 NM


def tag_text(relative_ft):
    hundreds = (relative_ft + 50) // 100 if relative_ft >= 0 else -((-relative_ft + 50) // 100)
    return f"{'-' if hundreds < 0 else '+'}{abs(hundreds):02d}"


def colour_kind(pixel):
    """cyan, yellow or tan at any coverage over black; None for the rest."""
    r, g, b = pixel
    top = max(pixel)
    if top < 80:
        return None
    if r * 8 < g and abs(g - b) * 12 <= g:
        return "cyan"
    if b * 3 < r and abs(r - g) * 10 <= r:
        return "yellow"
    if 0.72 * r <= g <= 0.9 * r and 0.45 * r <= b <= 0.7 * r:
        return "tan"
    return None


def count_kind(rows, kind, x0, x1, y0, y1):
    return sum(1 for y in range(max(0, y0), min(len(rows), y1 + 1))
               for x in range(max(0, x0), min(len(rows[0]), x1 + 1)) if colour_kind(rows[y][x]) == kind)


def check_scene(frame, out):
    """Every target of the demo scene within 15 NM drawn at its place with the
    height tag the scene intends, against the simulator's own pressure altitude."""
    j = load(out)
    own = j["ownship"]
    check(j["traffic_status"] == "TRAFFIC_OK", f"status {j['traffic_status']}")
    # The demo flies where the instrument's own pressure altitude says it is.
    check(own["own_baro_altitude"] == 8191, f"instrument pressure altitude {own['own_baro_altitude']}")
    check(abs(own["pressure_altitude"] - own["own_baro_altitude"]) <= 25,
          f"ownship report at {own['pressure_altitude']} ft, the instrument at {own['own_baro_altitude']} ft")

    rows = read_png(frame)
    heading = own["magnetic_track"] if own["magnetic_track"] is not None else own["track"]
    a = -math.radians(heading)
    in_range = {t["callsign"]: t for t in j["targets"] if t["range_nm"] is not None and t["range_nm"] <= 15}
    check(set(in_range) == set(SCENE_TAGS), f"within 15 NM: {sorted(in_range)}, the scene has {sorted(SCENE_TAGS)}")
    check(all(t["callsign"] in SCENE_OUT_OF_RANGE for t in j["targets"] if t["callsign"] not in in_range),
          "a target of the scene is out of range")
    for name, t in sorted(in_range.items()):
        want = SCENE_TAGS.get(name)
        if t["pressure_altitude"] is None:
            tag = None
        else:
            tag = tag_text(t["pressure_altitude"] - own["own_baro_altitude"])
        check(tag == want, f"{name}: tag {tag}, the scene intends {want}")
        # Where the page puts it: heading up, 150 pixels to 15 NM, the ownship at (160, 160).
        east = (t["longitude"] - own["longitude"]) * 60 * math.cos(math.radians(own["latitude"]))
        south = -(t["latitude"] - own["latitude"]) * 60
        x = 160 + (east * math.cos(a) - south * math.sin(a)) * 10
        y = 160 + (east * math.sin(a) + south * math.cos(a)) * 10
        kind = "yellow" if t["emergency_code"] else ("cyan" if t["airborne"] else "tan")
        xi, yi = int(x), int(y)
        symbol = count_kind(rows, kind, xi - 8, xi + 8, yi - 8, yi + 8)
        above = count_kind(rows, kind, xi - 4, xi + 24, yi - 24, yi - 9)
        below = count_kind(rows, kind, xi - 4, xi + 24, yi + 9, yi + 24)
        print(f"{name}: tag {tag} at ({x:.0f}, {y:.0f}): {symbol} {kind} pixels, {above} above, {below} below")
        check(symbol >= 12, f"{name}: no {kind} symbol at ({x:.0f}, {y:.0f})")
        if want is not None and y < 200:  # the lowest tags run under the soft keys
            side, other = (above, below) if want.startswith("+") else (below, above)
            if t["emergency_code"]:
                other = 0  # "EMRG" fills the other side
            check(side >= 8 and side > other, f"{name}: no {kind} tag on its side of the symbol")


def case_scene(sim, link, work):
    """The demo as a newcomer runs it: the default (NORMAL) altitude filter and
    the simulator's own pressure altitude. Written with --out and replayed
    with --link-input, so that the frame is the same on every run."""
    stream, frame, out = (os.path.join(work, n) for n in ("scene.bin", "scene.png", "scene.json"))
    script = os.path.join(work, "scene.txt")
    with open(script, "w") as f:
        f.write("0 click knob\n")  # past the start-up screen
    subprocess.run([link, "demo", "--out", stream, "--seconds", "20"], check=True, timeout=60)
    run = subprocess.run([sim, "--headless", "--no-link", "--link-input", stream, "--script", script,
                          "--seconds", "15", "--frame", frame, "--traffic-json", out,
                          "--set", "UNIT_FUNCTION=4", "--set", "DEMO_MODE=0"], timeout=60)
    check(run.returncode == 0, f"qd50-sim exited {run.returncode}")
    check_scene(frame, out)


def case_flood(sim, link, work):
    """The flood over UDP into a running simulator, then a written flood
    replayed for 30 instrument minutes with the list checks on."""
    sim_port = free_udp_port()
    out = os.path.join(work, "flood.json")
    flood = subprocess.Popen([link, "flood", "--to", f"127.0.0.1:{sim_port}", "--from-port", "0", "--seconds", "13",
                              "--rate", "3000", "--corrupt", "5", "--seed", "9"], stderr=subprocess.PIPE, text=True)
    run = subprocess.run([sim, "--headless", "--realtime", "--seconds", "12", "--traffic-json", out, "--check-traffic",
                          "--link-port", str(sim_port), "--link-peer", f"127.0.0.1:{free_udp_port()}",
                          "--set", "UNIT_FUNCTION=4", "--set", "DEMO_MODE=0"], timeout=60)
    err = flood.communicate(timeout=30)[1]
    check(flood.returncode == 0, f"qd50-link flood exited {flood.returncode}: {err}")
    check(run.returncode == 0, f"qd50-sim exited {run.returncode}")
    j = load(out)
    # The pool stays full (a report that fails to decode after its record
    # evicted the farthest target can leave it one short for a moment).
    check(195 <= len(j["targets"]) <= 200, f"{len(j['targets'])} targets, the pool holds 200")
    check(j["traffic_status"] == "TRAFFIC_OK", f"status {j['traffic_status']}")

    stream = os.path.join(work, "flood.bin")
    again = os.path.join(work, "flood2.bin")
    for path in (stream, again):
        subprocess.run([link, "flood", "--seconds", "120", "--rate", "2000", "--corrupt", "5", "--seed", "4",
                        "--out", path], check=True, timeout=60, capture_output=True)
    with open(stream, "rb") as a, open(again, "rb") as b:
        check(a.read() == b.read(), "the same seed wrote different streams")
    soak = subprocess.run([sim, "--headless", "--no-link", "--seconds", "1800", "--link-input", stream,
                           "--link-input-loop", "--check-traffic", "--stats", "600",
                           "--set", "UNIT_FUNCTION=4", "--set", "DEMO_MODE=0"],
                          capture_output=True, text=True, timeout=600)
    print(soak.stderr)
    check(soak.returncode == 0, f"soak exited {soak.returncode}: {soak.stderr}")
    stats = [dict(kv.split("=") for kv in line.split()[1:]) for line in soak.stderr.splitlines()
             if line.startswith("qd50-sim: t=")]
    check(len(stats) == 3, f"{len(stats)} statistics lines")
    check(stats[0]["rss_kib"] == stats[-1]["rss_kib"], "resident memory grew during the soak")
    check(int(stats[-1]["frames"]) == 1800 * 5, f"{stats[-1]['frames']} frames composed in 1800 s")
    check(int(stats[-1]["crc_errors"]) > 0 and int(stats[-1]["accepted"]) > 3000000, "link counts")


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    case, sim, link, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    {"demo": case_demo, "replay": case_replay, "capture": case_capture, "cli": case_cli,
     "page": case_page, "scene": case_scene, "flood": case_flood}[case](sim, link, work)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
