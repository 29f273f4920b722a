#!/usr/bin/env python3
"""Cross-checks the instrument's 1090 decoder against an independent peer.

The peer is Debian's dump1090-mutability, fed raw "*HEX;" lines over TCP on
the loopback interface. Both decoders see the same frames in the same order
from a fresh start, scenario by scenario: each real squitter of
vectors.json with its pair partner and reference, and each group of the
encoded corpus (synthetic.txt). Callsigns, altitudes, positions, speeds,
tracks, vertical rates, GNSS differences and squawks are compared frame by
frame wherever both decoders give a value.

Known differences, each with its reason, are listed in EXPLAINED below; any
other difference fails the check. Exit status 77 (skipped) when the peer is
not installed.

Standard library only.
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PEER = "dump1090-mutability"
PEER_TRIES = 5

# (field, predicate on (ours, peer, frame info)) -> reason. Checked in order.
EXPLAINED = [
    ("speed", lambda o, p, info: 5 <= info.get("tc", 0) <= 8,
     "surface movement codes: the peer's table is offset from DO-260B by one code (code 8 reads 0 kt, "
     "codes 39-93 one knot high, 94-108 two knots, 109-123 five knots, 124 reads 199 kt); the instrument "
     "follows the standard, which the real squitters confirm (codes 9, 25, 41, 94 and 124 give 1, 8, 17, "
     "70 and 175 kt in the reference decoders)"),
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_peer(ref, out):
    """Starts the peer on a free loopback port and connects to it.

    The port is free when chosen but the peer binds it later, and other tests
    run beside this one: a peer that exits (port taken) or stays deaf is
    replaced on another port, a few times, before the check gives up."""
    for _ in range(PEER_TRIES):
        port = free_port()
        args = [PEER, "--net-only", "--net-bind-address", "127.0.0.1", "--net-ri-port", str(port),
                "--net-ro-port", "0", "--net-sbs-port", "0", "--net-bi-port", "0", "--net-bo-port", "0",
                "--no-fix"]
        if ref:
            args += ["--lat", repr(ref[0]), "--lon", repr(ref[1])]
        out.seek(0)
        out.truncate()
        proc = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline and proc.poll() is None:
            try:
                return proc, socket.create_connection(("127.0.0.1", port), timeout=1)
            except OSError:
                time.sleep(0.05)
        stop_peer(proc)
    out.seek(0)
    said = [l for l in out.read().splitlines() if l.strip()]
    raise RuntimeError("peer did not open its port after %d tries%s" % (PEER_TRIES, ": " + said[-1] if said else ""))


def stop_peer(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def run_peer(frames, ref):
    """Runs the peer on the frames, returns its output blocks, one per frame it printed."""
    with tempfile.TemporaryFile(mode="w+") as out:
        proc, sock = start_peer(ref, out)
        try:
            with sock:
                for f in frames:
                    sock.sendall(("*%s;\n" % f).encode())
                    time.sleep(0.002)  # one frame at a time, in order
                time.sleep(0.3)
        finally:
            stop_peer(proc)
        out.seek(0)
        text = out.read()
    blocks = {}
    order = []
    current = None
    for line in text.splitlines():
        m = re.match(r"^\*([0-9a-fA-F]+);$", line)
        if m:
            current = {"hex": m.group(1).upper()}
            order.append(current)
            continue
        if current is None or ":" not in line:
            continue
        key, _, value = line.partition(":")
        current[key.strip()] = value.strip()
    return order


def run_ours(decoder, frames, ref, fix_type):
    args = [decoder]
    if ref:
        args += ["--ref", "%r,%r" % ref, "--fix-type", str(fix_type)]
    res = subprocess.run(args, input="".join(f + "\n" for f in frames), capture_output=True, text=True,
                         check=True)
    return [json.loads(l) for l in res.stdout.splitlines()]


def frame_info(hexs):
    b = bytes.fromhex(hexs)
    me = int.from_bytes(b[4:11], "big")
    bits = lambda first, n: (me >> (56 - first - n + 1)) & ((1 << n) - 1)
    info = {"df": b[0] >> 3, "tc": bits(1, 5)}
    if info["tc"] == 19:
        info["subtype"] = bits(6, 3)
        info["ew"] = bits(15, 10)
        info["ns"] = bits(26, 10)
    return info


def peer_values(block):
    v = {}
    if "Ident" in block:
        v["callsign"] = block["Ident"].strip()
    m = re.match(r"^(-?\d+) ft (barometric|geometric|GNSS)", block.get("Altitude", ""))
    if m:
        v["altitude"] = int(m.group(1))
    m = re.match(r"^(-?\d+\.\d+) \(", block.get("CPR latitude", ""))
    n = re.match(r"^(-?\d+\.\d+) \(", block.get("CPR longitude", ""))
    if m and n:
        v["lat"], v["lon"] = float(m.group(1)), float(n.group(1))
    m = re.match(r"^(\d+) kt", block.get("Speed", ""))
    if m:
        v["speed"] = int(m.group(1))
    if "Heading" in block:
        v["track"] = int(block["Heading"])
    m = re.match(r"^(-?\d+) ft/min", block.get("Vertical rate", ""))
    if m:
        v["vrate"] = int(m.group(1))
    m = re.match(r"^(-?\d+) ft", block.get("GNSS delta", ""))
    if m:
        v["geo_minus_baro"] = int(m.group(1))
    if "Squawk" in block:
        v["squawk"] = block["Squawk"]
    return v


def angle_diff(a, b):
    d = (a - b) % 360.0
    return min(d, 360.0 - d)


def compare_field(field, ours, peer, info):
    """True when the two values agree to the precision the peer prints."""
    if field == "callsign":
        return ours.rstrip() == peer
    if field in ("altitude", "vrate", "geo_minus_baro"):
        return ours == peer
    if field == "squawk":
        return ours == peer
    if field in ("lat", "lon"):
        return abs(ours - peer) <= 2e-5
    if field == "speed":
        return abs(ours - peer) <= 1.0
    if field == "track":
        if info.get("tc") == 19 and info.get("subtype") in (3, 4):
            peer = peer * 360.0 / 1024.0  # the peer prints the raw heading code
            return angle_diff(ours, peer) <= 0.5
        # The peer prints whole degrees, about one high from 180 to 360.
        return angle_diff(ours, peer) <= 1.5
    return ours == peer


def compare(name, frames, ours, peer_blocks, report):
    peer_by_index = []
    pi = 0
    for f in frames:
        # The peer prints only frames whose parity is right; match by hex in order.
        if pi < len(peer_blocks) and peer_blocks[pi]["hex"] == f.upper():
            peer_by_index.append(peer_blocks[pi])
            pi += 1
        else:
            peer_by_index.append(None)
    for f, o, p in zip(frames, ours, peer_by_index):
        info = frame_info(f)
        if not o.get("accepted"):
            if p is not None and p.get("CRC") == "000000" and info["df"] in (17, 18, 19) and \
                    not (info["df"] == 18 and int(f[1], 16) & 7 == 4):
                report["unexplained"].append((name, f, "accepted", False, True))
            report["refused_both"] += p is None
            continue
        if p is None:
            report["peer_silent"].append((name, f))
            continue
        pv = peer_values(p)
        for field, peer in pv.items():
            if field not in o:
                continue
            report["compared"][field] = report["compared"].get(field, 0) + 1
            if compare_field(field, o[field], peer, info):
                continue
            for efield, pred, reason in EXPLAINED:
                if efield == field and pred(o[field], peer, info):
                    report["explained"].setdefault(reason, []).append((name, f, field, o[field], peer))
                    break
            else:
                report["unexplained"].append((name, f, field, o[field], peer))


def scenarios(vectors_path, synthetic_path):
    out = []
    with open(vectors_path) as fh:
        vectors = json.load(fh)
    for i, v in enumerate(vectors):
        frames = ([v["pair_with"]] if v.get("pair_with") else []) + [v["hex"]]
        ref = (v["reference"]["lat"], v["reference"]["lon"]) if v.get("reference") else None
        # A pair is decoded globally (reference position only); a single
        # frame with a reference locally against it.
        fix_type = 2 if v.get("pair_with") else 3
        out.append(("vector %d (%s)" % (i, v["kind"]), frames, ref, fix_type))
    if synthetic_path:
        name, frames, ref = None, [], None
        with open(synthetic_path) as fh:
            for line in fh:
                line = line.strip()
                if line.startswith("# group "):
                    if frames:
                        out.append(("synthetic " + name, frames, ref, 2))
                    name, frames, ref = line[8:], [], None
                elif line.startswith("# ref "):
                    la, lo = line[6:].split(",")
                    ref = (float(la), float(lo))
                elif line and not line.startswith("#"):
                    frames.append(line)
        if frames:
            out.append(("synthetic " + name, frames, ref, 2))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--decoder", required=True, help="path of adsb-decode")
    ap.add_argument("--vectors", required=True, help="vectors.json")
    ap.add_argument("--synthetic", help="encoded corpus (adsb-synth output)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()

    if shutil.which(PEER) is None:
        print("%s is not installed (tools/deps.sh installs it): cross-check skipped" % PEER)
        return 77

    report = {"compared": {}, "explained": {}, "unexplained": [], "peer_silent": [], "refused_both": 0}
    work = scenarios(args.vectors, args.synthetic)

    def one(s):
        name, frames, ref, fix_type = s
        return s, run_ours(args.decoder, frames, ref, fix_type), run_peer(frames, ref)

    frames_total = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for (name, frames, ref, fix_type), ours, peer in pool.map(one, work):
            frames_total += len(frames)
            compare(name, frames, ours, peer, report)

    total = sum(report["compared"].values())
    print("peer cross-check: %d scenarios, %d frames, %d values compared (%s)" % (
        len(work), frames_total, total,
        ", ".join("%s %d" % kv for kv in sorted(report["compared"].items()))))
    print("refused by both: %d frames" % report["refused_both"])
    for reason, cases in report["explained"].items():
        print("explained, %d values: %s" % (len(cases), reason))
        if args.verbose:
            for c in cases:
                print("    %s %s %s ours=%r peer=%r" % c)
    for name, f in report["peer_silent"]:
        print("peer printed nothing for %s in %s" % (f, name))
    for c in report["unexplained"]:
        print("DIFFERENCE %s %s %s ours=%r peer=%r" % c)
    if total < 500:
        print("too few values compared: the peer's output was not understood")
        return 1
    if report["unexplained"]:
        print("%d unexplained differences" % len(report["unexplained"]))
        return 1
    print("no unexplained differences")
    return 0


if __name__ == "__main__":
    sys.exit(main())
