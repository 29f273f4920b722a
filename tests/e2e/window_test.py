#!/usr/bin/env python3
"""The real simulator window under a private Xvfb: a click, a wheel turn and a
key press go through the X server (xdotool), the window is read back (xwd) and must equal,
pixel for pixel, the headless replay of the input the window recorded.

Usage: window_test.py QD50_SIM WORK_DIR. Exits 77 (skipped) when Xvfb,
xdotool or xwd are missing."""
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

# The project's PNG reader (windows_e2e.py imports read_png_rgb from here).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "lib"))
from png_pixels import read_rgb as read_png_rgb  # noqa: E402

SKIP = 77
TITLE = "Orvantis QD-50 Simulator"


SIM_LOG = None  # the simulator's own output, shown when the test fails


def fail(message):
    print("FAIL: " + message)
    if SIM_LOG and os.path.exists(SIM_LOG):
        print("qd50-sim said:\n" + open(SIM_LOG).read())
    sys.exit(1)


def read_xwd_rgb(data):
    """An xwd window dump (ZPixmap, 24 or 32 bits per pixel)."""
    h = struct.unpack(">25I", data[:100])
    header_size, _, fmt, _, width, height = h[0:6]
    byte_order, bpp, bytes_per_line = h[7], h[11], h[12]
    red_mask, green_mask, blue_mask, ncolors = h[14], h[15], h[16], h[19]
    if fmt != 2 or bpp not in (24, 32):
        fail("unexpected xwd format %d / %d bits" % (fmt, bpp))
    pixels = header_size + ncolors * 12
    order = "little" if byte_order == 0 else "big"
    step = bpp // 8

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    rows = []
    for y in range(height):
        line = data[pixels + y * bytes_per_line:pixels + (y + 1) * bytes_per_line]
        row = []
        for x in range(width):
            v = int.from_bytes(line[x * step:(x + 1) * step], order)
            row.append((channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask)))
        rows.append(row)
    return width, height, rows


def main():
    global SIM_LOG
    sim, work = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return SKIP
    os.makedirs(work, exist_ok=True)
    SIM_LOG = os.path.join(work, "sim.log")
    record = os.path.join(work, "input.txt")
    window_png = os.path.join(work, "window.png")
    headless_png = os.path.join(work, "headless.png")
    for f in (record, window_png, headless_png):
        if os.path.exists(f):
            os.remove(f)

    # A private X server on a display it picks itself.
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x700x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    sim_process = None
    try:
        display = os.read(read_fd, 16).decode().strip()
        if not display:
            fail("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + display, SDL_VIDEODRIVER="x11")
        env.pop("WAYLAND_DISPLAY", None)

        seconds = "4"
        log = open(SIM_LOG, "w")
        sim_process = subprocess.Popen([sim, "--no-link", "--seconds", seconds, "--hold",
                                        "--record", record, "--screenshot", window_png], env=env,
                                       stdout=log, stderr=subprocess.STDOUT)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", TITLE], env=env,
                               capture_output=True, text=True, timeout=20)
        window = found.stdout.split()[0] if found.stdout.split() else ""
        if not window:
            fail("the window did not appear: %s %s" % (found.stdout, found.stderr))
        geometry = ""
        for _ in range(50):  # the window is mapped first, then given its size
            geometry = subprocess.run(["xdotool", "getwindowgeometry", window], env=env,
                                      capture_output=True, text=True, timeout=10).stdout
            if "480x625" in geometry:
                break
            time.sleep(0.1)
        else:
            fail("window geometry: " + geometry)
        time.sleep(0.5)  # let the toolkit finish mapping the window before input arrives
        # The left button, then one wheel notch (clockwise), through the X server.
        subprocess.run(["xdotool", "mousemove", "--window", window, "176", "404", "click", "1"],
                       env=env, check=True, timeout=10)
        subprocess.run(["xdotool", "mousemove", "--window", window, "240", "200", "click", "4"],
                       env=env, check=True, timeout=10)
        # The right button's key, pressed with the pointer over the window.
        subprocess.run(["xdotool", "key", "x"], env=env, check=True, timeout=10)

        # The run ends after its seconds; the window then holds its last picture.
        deadline = time.time() + 30
        while not os.path.exists(window_png) and time.time() < deadline:
            time.sleep(0.1)
        if not os.path.exists(window_png):
            fail("the windowed run did not finish")
        time.sleep(0.5)
        dump = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True,
                              timeout=20).stdout
        sim_process.send_signal(signal.SIGTERM)  # SDL turns it into a quit
        if sim_process.wait(timeout=10) != 0:
            fail("the simulator exited with %d" % sim_process.returncode)
        sim_process = None

        recorded = open(record).read()
        if "mouse down 176 404" not in recorded or "mouse up 176 404" not in recorded:
            fail("the left-button click was not recorded:\n" + recorded)
        if "mouse down 250 390" not in recorded:
            fail("the wheel step was not recorded:\n" + recorded)
        if "mouse down 291 404" not in recorded or "mouse up 291 404" not in recorded:
            fail("the right button's key was not recorded:\n" + recorded)

        # The same input replayed headless gives the same picture.
        subprocess.run([sim, "--headless", "--no-link", "--seconds", seconds, "--script", record,
                        "--screenshot", headless_png], check=True, timeout=60)
        ww, wh, window_rows = read_xwd_rgb(dump)
        hw, hh, headless_rows = read_png_rgb(headless_png)
        _, _, own_rows = read_png_rgb(window_png)
        if (ww, wh) != (hw, hh) or (hw, hh) != (480, 625):
            fail("sizes: window %dx%d, headless %dx%d" % (ww, wh, hw, hh))
        if own_rows != headless_rows:
            fail("the window's own screenshot differs from the headless replay")
        differences = [(x, y) for y in range(hh) for x in range(hw)
                       if window_rows[y][x] != headless_rows[y][x]]
        if differences:
            x, y = differences[0]
            fail("%d pixels differ, first at (%d, %d): window %s, headless %s" %
                 (len(differences), x, y, window_rows[y][x], headless_rows[y][x]))
        print("window matches the headless replay (%d input lines)" %
              sum(1 for l in recorded.splitlines() if l and not l.startswith("#")))
        return 0
    finally:
        if sim_process:
            sim_process.kill()
            sim_process.wait()
        xvfb.terminate()
        try:
            xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())
