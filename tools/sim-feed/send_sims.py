#!/usr/bin/env python3
"""Sends name=value lines to qd50-sim's live sensor feed (--sim-port).

  send_sims.py [--host 127.0.0.1] [--port 5555] [--rate 10] [--seconds S] [PAIR ...]

With pairs ("roll_deg=20 pitch_deg=3") it sends them at the given rate; with
none it flies a gentle demonstration: a slow left-right roll, a little pitch,
a turning heading and a climbing altitude. Sends only to the given host,
127.0.0.1 unless told otherwise.
"""
import argparse
import math
import socket
import sys
import time


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=5555)
    parser.add_argument("--rate", type=float, default=10.0, help="datagrams a second")
    parser.add_argument("--seconds", type=float, default=0.0, help="stop after S seconds (0: run on)")
    parser.add_argument("pairs", nargs="*", help="name=value pairs sent as they are")
    args = parser.parse_args()
    if args.rate <= 0 or args.rate > 1000:
        parser.error("--rate must be in (0, 1000]")
    if not 0 < args.port < 65536:
        parser.error("--port must be 1..65535")

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    start = time.monotonic()
    period = 1.0 / args.rate
    n = 0
    while True:
        t = time.monotonic() - start
        if args.seconds and t >= args.seconds:
            return 0
        if args.pairs:
            line = " ".join(args.pairs)
        else:
            line = (f"roll_deg={20 * math.sin(t / 4):.2f} pitch_deg={3 * math.sin(t / 7):.2f} "
                    f"heading_deg={(t * 3) % 360:.1f} ias_kt=105 baro_alt_ft={4500 + t * 5:.0f} "
                    f"vs_fpm=300")
        sock.sendto((line + "\n").encode("ascii"), (args.host, args.port))
        n += 1
        time.sleep(max(0.0, start + n * period - time.monotonic()))


if __name__ == "__main__":
    sys.exit(main())
