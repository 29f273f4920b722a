#!/usr/bin/env python3
"""Sends name=value lines to qd50-sim's live sensor feed (--sim-port).

  send_sims.py [--host 127.0.0.1] [--port 5555] [--rate 10] [--seconds S] [PAIR ...]

With pairs ("roll_deg=20 pitch_deg=3") it sends them at the given rate; with
none it flies a gentle demonstration: a slow left-right roll with the turns
that bank makes, a little pitch and a steady climb. Sends only to the given
host, 127.0.0.1 unless told otherwise.
"""
import argparse
import math
import socket
import sys
import time


G = 9.80665             # m/s^2
MS_PER_KT = 1852.0 / 3600.0


class Demonstration:
    """A gentle flight at 105 kt: the wings rock 20 degrees either way every
    25 s and the heading follows the bank as a coordinated turn does (right
    bank, heading rising), with the load factor of that turn and the ball
    centred; the nose rises and falls 3 degrees; the aircraft climbs from
    4500 ft at 300 ft/min, pressure and indicated altitude alike (29.92)."""

    IAS_KT = 105.0

    def __init__(self):
        self.t = 0.0
        self.heading = 0.0

    @staticmethod
    def roll(t):
        return 20.0 * math.sin(t / 4.0)

    def turn_rate(self, roll_deg):
        """Degrees a second of a coordinated turn at this bank (positive right)."""
        return math.degrees(G * math.tan(math.radians(roll_deg)) / (self.IAS_KT * MS_PER_KT))

    def line(self, t):
        # The heading moves by the turn rate at the mean bank since the last line.
        if t > self.t:
            self.heading += self.turn_rate(self.roll((self.t + t) / 2.0)) * (t - self.t)
            self.heading %= 360.0
            self.t = t
        roll = self.roll(t)
        altitude = 4500.0 + t * 5.0
        # About 2 % more true airspeed per thousand feet.
        tas = self.IAS_KT * (1.0 + 0.02 * altitude / 1000.0)
        return (f"roll_deg={roll:.2f} pitch_deg={3 * math.sin(t / 7):.2f} heading_deg={self.heading:.1f} "
                f"ias_kt={self.IAS_KT:.0f} tas_kt={tas:.1f} baro_alt_ft={altitude:.0f} "
                f"pressure_alt_ft={altitude:.0f} vs_fpm=300 g_load={1.0 / math.cos(math.radians(roll)):.2f} "
                f"slip=0")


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
    demonstration = Demonstration()
    while True:
        t = time.monotonic() - start
        if args.seconds and t >= args.seconds:
            return 0
        if args.pairs:
            line = " ".join(args.pairs)
        else:
            line = demonstration.line(t)
        sock.sendto((line + "\n").encode("ascii"), (args.host, args.port))
        n += 1
        time.sleep(max(0.0, start + n * period - time.monotonic()))


if __name__ == "__main__":
    sys.exit(main())
