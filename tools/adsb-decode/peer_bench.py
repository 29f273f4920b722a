#!/usr/bin/env python3
"""Times the instrument's 1090 decoder against dump1090-mutability on the
same frames: the benchmark corpus (real squitters and the encoded sweep)
repeated to a large stream.

The peer gets "*HEX;" lines over TCP on the loopback interface and forwards
every frame it accepted to a raw-output client; its time runs from the first
line sent to the last frame forwarded. It parses text and also handles the
network, so the comparison includes our decoder reading the same text
(whole process) beside its pure decoding rate.

Usage: peer_bench.py --decoder build/bin/adsb-decode [--frames 200000]
Standard library only; talks to 127.0.0.1 only.
"""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "tests", "data", "adsb")


def corpus():
    frames = []
    for name in ("real.txt", "synthetic.txt"):
        with open(os.path.join(DATA, name)) as fh:
            frames += [l.strip() for l in fh if len(l.strip()) == 28]
    return frames


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def connect(port, deadline=10.0):
    end = time.time() + deadline
    while time.time() < end:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=5)
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("no connection to port %d" % port)


def time_peer(frames, expected):
    ri, ro = free_port(), free_port()
    proc = subprocess.Popen(["dump1090-mutability", "--net-only", "--net-bind-address", "127.0.0.1",
                             "--net-ri-port", str(ri), "--net-ro-port", str(ro), "--net-sbs-port", "0",
                             "--net-bi-port", "0", "--net-bo-port", "0", "--no-fix", "--quiet",
                             "--net-heartbeat", "0"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    try:
        reader = connect(ro)
        writer = connect(ri)
        payload = "".join("*%s;\n" % f for f in frames).encode()
        got = [0, 0.0]

        def read():
            buf = b""
            while got[0] < expected:
                chunk = reader.recv(1 << 16)
                if not chunk:
                    break
                got[0] += chunk.count(b";")
                got[1] = time.perf_counter()

        t = threading.Thread(target=read)
        t.start()
        start = time.perf_counter()
        writer.sendall(payload)
        t.join(timeout=120)
        writer.close()
        reader.close()
        return got[0], got[1] - start
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=5)


def main():
    ap = argparse.ArgumentParser(description="time the 1090 decoder against dump1090-mutability")
    ap.add_argument("--decoder", required=True)
    ap.add_argument("--frames", type=int, default=200000)
    args = ap.parse_args()
    base = corpus()
    reps = max(1, args.frames // len(base))
    frames = base * reps
    n = len(frames)

    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as fh:
        fh.write("\n".join(base) + "\n")
        path = fh.name
    try:
        res = subprocess.run([args.decoder, "--quiet", "--repeat", str(reps), path], capture_output=True,
                             text=True)
        print("ours, decoding only:        ", res.stderr.strip())
        accepted = int(res.stderr.split()[2])
        with open(path, "w") as fh2:
            fh2.write("".join("*%s;\n" % f for f in frames))
        start = time.perf_counter()
        subprocess.run([args.decoder, "--quiet", path], capture_output=True, check=False)
        whole = time.perf_counter() - start
        print("ours, whole process (text): %d frames, %.3f s, %.0f frames/s" % (n, whole, n / whole))
    finally:
        os.unlink(path)

    if shutil.which("dump1090-mutability") is None:
        print("dump1090-mutability is not installed: peer not timed")
        return 0
    forwarded, seconds = time_peer(frames, accepted)
    print("peer (TCP text in, raw out): %d frames sent, %d forwarded, %.3f s, %.0f frames/s" % (
        n, forwarded, seconds, n / seconds if seconds > 0 else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
