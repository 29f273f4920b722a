#!/usr/bin/env python3
"""The Windows programs under Wine, end to end, against the Linux build:

- headless frames and screenshots of the same runs byte-identical, in every
  display mode and style (and a replayed traffic capture);
- the UDP link on loopback with qd50-link.exe demo;
- --store surviving a restart, written exactly as on Linux, given as a path
  with a drive letter and backslashes;
- bad input: the same one-line errors and exit statuses;
- the window in a private Xvfb: input through the X server, the window read
  back, equal pixel for pixel to the Linux build's headless replay of the
  input the window recorded.

Usage: windows_e2e.py LINUX_BIN WINDOWS_BIN WORK_DIR. Needs wine, Xvfb,
xdotool and xwd; WINEPREFIX and WINEDEBUG come from the environment. WORK_DIR
is emptied first and removed when everything passed."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import read_png_rgb, read_xwd_rgb  # noqa: E402

TITLE = "Orvantis QD-50 Simulator"
CAPTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gdl90",
                       "stratux-ground-2018.bin")
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return ok


def winpath(path):
    """A Linux path as a Windows program under Wine names it: Z:\\work\\..."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(cmd, cwd, timeout=120, env=None):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, timeout=timeout, env=env)


def free_udp_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def one_line(stderr):
    return stderr.decode("utf-8", "replace").replace("\r\n", "\n").strip()


def frames(linux, win, work):
    """The same headless runs on both builds give the same bytes."""
    runs = []
    for style in (0, 1, 2):
        for mode, layout in ((0, 0), (0, 2), (0, 3), (1, 0), (1, 1), (1, 2), (4, 0)):
            runs.append(["--set", "UI_STYLE=%d" % style, "--set", "UNIT_FUNCTION=%d" % mode,
                         "--set", "FIELD_LAYOUT=%d" % layout, "--seconds", "12"])
    runs.append(["--set", "UNIT_FUNCTION=4", "--set", "DEMO_MODE=0", "--link-input", CAPTURE,
                 "--seconds", "20"])
    runs.append(["--set", "DEMO_MODE=0", "--set", "FIELD_LAYOUT=2", "--sim", "roll_deg=-20",
                 "--sim", "pitch_deg=5", "--sim", "ias_kt=165", "--seconds", "10"])
    same = 0
    for i, args in enumerate(runs):
        outputs = {}
        for name, program, path in (("linux", os.path.join(linux, "qd50-sim"), lambda p: p),
                                    ("windows", ["wine", os.path.join(win, "qd50-sim.exe")],
                                     winpath)):
            frame = os.path.join(work, "frame_%s_%d.png" % (name, i))
            shot = os.path.join(work, "shot_%s_%d.png" % (name, i))
            wargs = [path(a) if a == CAPTURE else a for a in args]
            cmd = (program if isinstance(program, list) else [program]) + \
                ["--headless", "--no-link"] + wargs + ["--frame", path(frame), "--screenshot", path(shot)]
            r = run(cmd, work)
            if not check(r.returncode == 0, "%s run %s: status %d: %s" %
                         (name, " ".join(args), r.returncode, one_line(r.stderr))):
                break
            outputs[name] = (open(frame, "rb").read(), open(shot, "rb").read())
        if len(outputs) != 2:
            continue
        (lf, ls), (wf, ws) = outputs["linux"], outputs["windows"]
        if lf == wf and ls == ws:
            same += 1
            continue
        what = "frame" if lf != wf else "screenshot"
        a = os.path.join(work, "%s_linux_%d.png" % (what, i))
        b = os.path.join(work, "%s_windows_%d.png" % (what, i))
        pixels_same = read_png_rgb(a) == read_png_rgb(b)
        check(False, "%s of run %s differs between Linux and Windows (%s)" %
              (what, " ".join(args), "same pixels, other encoding" if pixels_same else "pixels differ"))
    print("frames: %d of %d runs byte-identical" % (same, len(runs)), flush=True)


def link(win, work):
    """qd50-link.exe demo feeds qd50-sim.exe over loopback UDP; the instrument's
    traffic list fills and its output (attitude and air data every second,
    with the serial port set for the link module) comes back to qd50-link."""
    sim_port, link_port = free_udp_port(), free_udp_port()
    traffic = os.path.join(work, "traffic.json")
    sim = subprocess.Popen(["wine", os.path.join(win, "qd50-sim.exe"), "--headless", "--realtime",
                            "--set", "UNIT_FUNCTION=4", "--set", "SERIAL_3=1",
                            "--link-port", str(sim_port),
                            "--link-peer", "127.0.0.1:%d" % link_port, "--seconds", "12",
                            "--traffic-json", winpath(traffic)],
                           cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    time.sleep(2)
    feeder = run(["wine", os.path.join(win, "qd50-link.exe"), "demo", "--to",
                  "127.0.0.1:%d" % sim_port, "--from-port", str(link_port), "--seconds", "8",
                  "--print"], work, timeout=60)
    out, err = sim.communicate(timeout=60)
    check(sim.returncode == 0, "link: qd50-sim.exe status %d: %s" % (sim.returncode, one_line(err)))
    check(feeder.returncode == 0, "link: qd50-link.exe status %d: %s" %
          (feeder.returncode, one_line(feeder.stderr)))
    printed = feeder.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    # Eight seconds of the link's listening: an attitude and an air data
    # message each second, whole and with their checks intact.
    attitude = [line for line in printed.splitlines() if " AHRS " in line and line.endswith("crc ok")]
    check(len(attitude) >= 5, "link: %d attitude messages came back from the instrument: %r" %
          (len(attitude), printed[:300]))
    try:
        targets = json.load(open(traffic))
    except (OSError, ValueError) as e:
        check(False, "link: no traffic list written: %s" % e)
        return
    listed = targets.get("targets", targets) if isinstance(targets, dict) else targets
    check(len(listed) >= 2, "link: the traffic list holds %d targets" % len(listed))
    print("link: %d targets listed, %d lines back from the instrument" %
          (len(listed), len(printed.splitlines())), flush=True)


def store(linux, win, work):
    """--store keeps a setting across a restart, written as the Linux build writes it."""
    wstore = os.path.join(work, "store_win.json")
    lstore = os.path.join(work, "store_linux.json")
    sim = ["wine", os.path.join(win, "qd50-sim.exe"), "--headless", "--no-link"]
    r = run(sim + ["--store", winpath(wstore), "--set", "IAS_VNE=256", "--seconds", "1"], work)
    check(r.returncode == 0, "store: first run status %d: %s" % (r.returncode, one_line(r.stderr)))
    check(os.path.exists(wstore) and not os.path.exists(wstore + ".tmp"),
          "store: the file was not written in place")
    r = run(sim + ["--store", winpath(wstore), "--list-settings"], work)
    listing = r.stdout.decode().replace("\r\n", "\n")
    check(r.returncode == 0 and "IAS_VNE 256 " in listing,
          "store: the setting did not survive the restart")
    r = run([os.path.join(linux, "qd50-sim"), "--headless", "--no-link", "--store", lstore,
             "--set", "IAS_VNE=256", "--seconds", "1"], work)
    check(r.returncode == 0 and os.path.exists(lstore) and
          open(lstore, "rb").read() == open(wstore, "rb").read(),
          "store: the Windows file differs from the Linux one")
    print("store: survives a restart", flush=True)


def bad_input(linux, win, work):
    """The same mistakes give the same one line and status on both builds."""
    with open(os.path.join(work, "damaged.json"), "w") as f:
        f.write("{ this is not")
    damaged_before = open(os.path.join(work, "damaged.json"), "rb").read()
    cases = [
        ["--bogus"],
        ["--seconds", "soon"],
        ["--headless", "--script", "missing.txt"],
        ["--headless", "--no-link", "--store", "damaged.json", "--seconds", "1"],
        ["--scale", "9"],
        ["--headless", "--set", "NO_SUCH_SETTING=1"],
    ]
    for args in cases:
        lr = run([os.path.join(linux, "qd50-sim")] + args, work)
        wr = run(["wine", os.path.join(win, "qd50-sim.exe")] + args, work)
        check(lr.returncode == wr.returncode,
              "bad input %s: status %d on Linux, %d on Windows" %
              (" ".join(args), lr.returncode, wr.returncode))
        check(one_line(lr.stderr) == one_line(wr.stderr) and len(one_line(wr.stderr).splitlines()) == 1,
              "bad input %s: Linux says %r, Windows %r" %
              (" ".join(args), one_line(lr.stderr), one_line(wr.stderr)))
    check(open(os.path.join(work, "damaged.json"), "rb").read() == damaged_before,
          "bad input: the damaged store was changed")
    # A serial port that does not exist: one line, and the run goes on without a link.
    lr = run([os.path.join(linux, "qd50-sim"), "--headless", "--link-serial", "/dev/ttyNONE97",
              "--seconds", "1"], work)
    wr = run(["wine", os.path.join(win, "qd50-sim.exe"), "--headless", "--link-serial", "COM97",
              "--seconds", "1"], work)
    said = one_line(wr.stderr)
    check(lr.returncode == wr.returncode == 0 and said.startswith("qd50-sim: cannot open COM97: ")
          and said.endswith("; running without a link") and len(said.splitlines()) == 1,
          "bad input: COM97 gave status %d and %r" % (wr.returncode, said))
    print("bad input: %d cases alike" % (len(cases) + 1), flush=True)


def window(linux, win, work):
    """The window under Wine in Xvfb shows what the Linux build draws."""
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            check(False, "window: %s is not installed" % tool)
            return
    record = os.path.join(work, "input.txt")
    window_png = os.path.join(work, "window.png")
    headless_png = os.path.join(work, "headless.png")
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x700x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    sim = None
    try:
        display = os.read(read_fd, 16).decode().strip()
        env = dict(os.environ, DISPLAY=":" + display)
        # Wine's desktop belongs to the wineserver and takes the display of
        # the first program the server ran: the headless runs before this
        # one had none, and a window on that desktop cannot be created.
        # The server is ended here, so the window's run starts one whose
        # desktop is on this Xvfb.
        run(["wineserver", "-k"], work)
        run(["wineserver", "-w"], work)
        log = open(os.path.join(work, "window.log"), "w")
        sim = subprocess.Popen(["wine", os.path.join(win, "qd50-sim.exe"), "--no-link", "--seconds",
                                "6", "--hold", "--record", winpath(record), "--screenshot",
                                winpath(window_png)], cwd=work, env=env, stdout=log,
                               stderr=subprocess.STDOUT)
        found = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", TITLE], work,
                    timeout=60, env=env)
        ids = found.stdout.split()
        if not check(bool(ids), "window: it did not appear"):
            return
        wid = ids[0].decode()
        for _ in range(100):
            geometry = run(["xdotool", "getwindowgeometry", wid], work, env=env).stdout.decode()
            if "480x625" in geometry:
                break
            time.sleep(0.1)
        else:
            check(False, "window: geometry " + geometry)
            return
        time.sleep(1.0)
        run(["xdotool", "mousemove", "--window", wid, "176", "404", "click", "1"], work, env=env)
        run(["xdotool", "mousemove", "--window", wid, "240", "200", "click", "4"], work, env=env)
        run(["xdotool", "key", "--window", wid, "x"], work, env=env)
        deadline = time.time() + 60
        while not os.path.exists(window_png) and time.time() < deadline:
            time.sleep(0.2)
        if not check(os.path.exists(window_png), "window: the run did not finish"):
            return
        time.sleep(1.0)
        dump = run(["xwd", "-silent", "-id", wid], work, env=env).stdout
        sim.send_signal(signal.SIGTERM)
        try:
            sim.wait(timeout=10)
        except subprocess.TimeoutExpired:
            sim.kill()
        sim = None
        recorded = open(record).read()
        check("mouse down 176 404" in recorded, "window: the click was not recorded:\n" + recorded)
        r = run([os.path.join(linux, "qd50-sim"), "--headless", "--no-link", "--seconds", "6",
                 "--script", record, "--screenshot", headless_png], work)
        if not check(r.returncode == 0, "window: the replay failed: " + one_line(r.stderr)):
            return
        ww, wh, window_rows = read_xwd_rgb(dump)
        _, _, headless_rows = read_png_rgb(headless_png)
        _, _, own_rows = read_png_rgb(window_png)
        check(own_rows == headless_rows, "window: its own screenshot differs from the Linux replay")
        if not check((ww, wh) == (480, 625), "window: read back %dx%d" % (ww, wh)):
            return
        differ = sum(1 for y in range(625) for x in range(480) if window_rows[y][x] != headless_rows[y][x])
        check(differ == 0, "window: %d pixels on the screen differ from the Linux replay" % differ)
        print("window: the screen matches the Linux replay (%d input lines)" %
              sum(1 for line in recorded.splitlines() if line and not line.startswith("#")), flush=True)
    finally:
        if sim:
            sim.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)


def main():
    linux, win, work = (os.path.abspath(a) for a in sys.argv[1:4])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    only = sys.argv[4:]
    steps = [("frames", lambda: frames(linux, win, work)), ("link", lambda: link(win, work)),
             ("store", lambda: store(linux, win, work)), ("bad_input", lambda: bad_input(linux, win, work)),
             ("window", lambda: window(linux, win, work))]
    for name, step in steps:
        if only and name not in only:
            continue
        started = time.time()
        step()
        print("  (%s: %.0f s)" % (name, time.time() - started), flush=True)
    if failures:
        print("Windows end to end: %d checks failed" % len(failures))
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("Windows end to end: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
