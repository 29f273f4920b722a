#!/usr/bin/env python3
"""The simulator and qd50-link over loopback UDP, as a user runs them.

usage: link_e2e.py CASE QD50_SIM QD50_LINK WORKDIR
CASE: demo (demo traffic into the simulator, its output into the listener),
      replay (a recording sent by qd50-link replay), capture (--link-input),
      cli (qd50-link's usage handling), page (demo traffic drawn on the
      traffic page), flood (the flood over UDP, and a short soak of a written
      flood with the list checks on).
Every port is a free one found at run time; nothing leaves 127.0.0.1.
"""
import json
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
    check(targets["DLH4AB"]["pressure_altitude"] == 7000, f"DLH4AB altitude {targets['DLH4AB']['pressure_altitude']}")
    check(targets["HBZEN"]["pressure_altitude"] == 3700, f"HBZEN altitude {targets['HBZEN']['pressure_altitude']}")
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
                 ("demo", "--from-port", "70000"), ("listen", "--count", "-1")]:
        r = run(*args)
        check(r.returncode == 2, f"{args}: exit {r.returncode}")
        check(r.stderr.strip() and len(r.stderr.strip().splitlines()) <= 2, f"{args}: stderr {r.stderr!r}")
    r = run("demo", "--to", "127.0.0.1:99999", "--seconds", "1")
    check(r.returncode == 1 and "port" in r.stderr, f"bad --to: {r.returncode} {r.stderr}")


def case_page(sim, link, work):
    """qd50-link demo traffic over UDP, drawn on the traffic page (display mode 4)."""
    sim_port = free_udp_port()
    frame, out = os.path.join(work, "page.png"), os.path.join(work, "page.json")
    script = os.path.join(work, "page.txt")
    with open(script, "w") as f:
        f.write("0 click knob\n")  # past the start-up screen
    demo = subprocess.Popen([link, "demo", "--to", f"127.0.0.1:{sim_port}", "--from-port", "0", "--seconds", "9"])
    run = subprocess.run([sim, "--headless", "--realtime", "--seconds", "7", "--script", script,
                          "--frame", frame, "--traffic-json", out,
                          "--link-port", str(sim_port), "--link-peer", f"127.0.0.1:{free_udp_port()}",
                          "--set", "UNIT_FUNCTION=4", "--set", "DEMO_MODE=0", "--set", "TRAFFIC_FILTER=4"], timeout=60)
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
     "page": case_page, "flood": case_flood}[case](sim, link, work)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
