#!/usr/bin/env python3
"""The link-module Wi-Fi reset on the wire: the simulator, driven by a script
through the installation menu, and qd50-link listening as the link module.

usage: wifi_reset_e2e.py QD50_SIM QD50_LINK WORKDIR
Every port is a free one found at run time; nothing leaves 127.0.0.1.
"""
import os
import socket
import subprocess
import sys


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


# Start-up, data-field menu, setup, installation menu; item 36 "RESET QDLINK";
# into edit; a long right press at "NO" (nothing may go out); a step to
# "YES"; a long right press (the reset goes out).
SCRIPT = """0.5 click left
1 click left
1.5 click left
2 click left
2.5 turn cw 37
7 click knob
8 hold right 2.5
12 turn cw 1
13 hold right 2.5
17 quit
"""


def run(sim, link, work, extra):
    script = os.path.join(work, "wifi_reset.txt")
    with open(script, "w") as f:
        f.write(SCRIPT)
    sim_port, peer_port = free_udp_port(), free_udp_port()
    listen = subprocess.Popen([link, "listen", "--bind", f"127.0.0.1:{peer_port}", "--seconds", "4"],
                              stdout=subprocess.PIPE, text=True)
    sim_run = subprocess.run([sim, "--headless", "--script", script, "--set", "SERIAL_3=1",
                              "--link-port", str(sim_port), "--link-peer", f"127.0.0.1:{peer_port}", *extra],
                             timeout=60)
    lines = listen.communicate(timeout=30)[0].splitlines()
    if sim_run.returncode != 0:
        fail(f"qd50-sim exited {sim_run.returncode}")
    return lines


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    sim, link, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)

    lines = run(sim, link, work, [])
    resets = [l for l in lines if "SETTINGS_RESET" in l]
    print("\n".join(resets))
    if len(resets) != 1 or "crc ok" not in resets[0]:
        fail(f"expected one SETTINGS_RESET with a good CRC, heard: {lines[-12:]}")
    if not any("AHRS" in l for l in lines):
        fail("the once-a-second output was not heard")

    # A "$" text line from the link module switches the instrument's output
    # off: the reset is not sent then.
    text = os.path.join(work, "text_line.bin")
    with open(text, "wb") as f:
        f.write(b"$PQDL,OFF\r\n")
    lines = run(sim, link, work, ["--link-input", text])
    if any("SETTINGS_RESET" in l for l in lines):
        fail("the reset went out with the output switched off")
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
