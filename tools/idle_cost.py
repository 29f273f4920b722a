#!/usr/bin/env python3
"""What the simulator costs the computer while it flies the demonstration:
the window under a private Xvfb against the headless real-time runner on the
same flight.

  tools/idle_cost.py [--sim build/bin/qd50-sim] [--seconds 30] [--warm 10] [--runs 1]

Each program runs for warm + seconds instrument seconds; the figures are
its own processor time (user + system, every thread: the kernel's count for
the process, not a share of the machine) as a percentage of one core: over
the whole run, start-up included, and over the `seconds` of flight after
the first `warm` (the start-up screen is over by then). Load from other
programs slows the wall clock a little but adds next to nothing to a
process's own time, so figures from a busy machine compare with a quiet
one's. The X server's time while the window ran is shown beside it (the
display's cost of the pictures, not the simulator's). The two programs take
turns; with --runs N each is run N times and the medians close the table.
The link is on, on free loopback ports, as in a normal run. Needs Xvfb.
"""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import time


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def process_cpu_seconds(pid):
    """Processor time of a running process so far: the sum over its threads
    of the scheduler's own count (nanoseconds, /proc/PID/task/*/schedstat)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # the thread ended meanwhile
    return total / 1e9


def run_once(command, env, warm, xserver_pid=None):
    """Runs command to its end. Returns (cpu % of the whole run, cpu % after
    the first `warm` seconds, X server cpu % over the whole run)."""
    x_before = process_cpu_seconds(xserver_pid) if xserver_pid else 0.0
    started = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    time.sleep(warm)
    try:
        warm_cpu = process_cpu_seconds(child.pid)
    except OSError:
        sys.exit("idle_cost: %s ended within %d s: %s" % (command[0], warm,
                                                         child.stderr.read().decode().strip()))
    warm_at = time.monotonic()
    _, status, usage = os.wait4(child.pid, 0)
    ended = time.monotonic()
    wall = ended - started
    child.returncode = os.waitstatus_to_exitcode(status)
    errors = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if child.returncode != 0:
        sys.exit("idle_cost: %s exited with %d: %s" % (command[0], child.returncode,
                                                     errors.strip()))
    cpu = usage.ru_utime + usage.ru_stime
    x_cpu = process_cpu_seconds(xserver_pid) - x_before if xserver_pid else 0.0
    return (100.0 * cpu / wall, 100.0 * (cpu - warm_cpu) / (ended - warm_at),
            100.0 * x_cpu / wall)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sim", default=os.path.join(root, "build", "bin", "qd50-sim"))
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--warm", type=int, default=10)
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    if args.seconds < 1 or args.runs < 1 or args.warm < 1:
        sys.exit("idle_cost: --seconds, --warm and --runs must be at least 1")
    if not os.access(args.sim, os.X_OK):
        sys.exit("idle_cost: no simulator at %s (build it, or give --sim)" % args.sim)
    if not shutil.which("Xvfb"):
        sys.exit("idle_cost: Xvfb is not installed (apt-get install xvfb)")

    # A private X server on a display it picks itself.
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x700x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        # The read end stays open while Xvfb runs: it may write the line's
        # end separately, and a closed pipe would end it.
        display = os.read(read_fd, 16).decode().strip()
        if not display:
            sys.exit("idle_cost: Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + display, SDL_VIDEODRIVER="x11")
        env.pop("WAYLAND_DISPLAY", None)

        def command(*mode):
            return [args.sim, *mode, "--seconds", str(args.warm + args.seconds),
                    "--link-port", str(free_udp_port()),
                    "--link-peer", "127.0.0.1:%d" % free_udp_port()]

        print("%% of one core: whole run (start-up included) / the last %d s of flight"
              % args.seconds)
        row = "%-4s %16s %11s %16s %12s"
        print(row % ("run", "window", "X server", "headless rt", "window/head"))
        figures = []
        for run in range(args.runs):
            w_all, w_fly, x = run_once(command(), env, args.warm, xvfb.pid)
            h_all, h_fly, _ = run_once(command("--headless", "--realtime"), env, args.warm)
            figures.append((w_all, w_fly, x, h_all, h_fly))

            def show(label, f):
                print(row % (label, "%.3f / %.3f" % (f[0], f[1]), "%.3f" % f[2],
                             "%.3f / %.3f" % (f[3], f[4]),
                             "%.2f" % (f[1] / f[4]) if f[4] else "-"))
            show(str(run + 1), figures[-1])
        if args.runs > 1:
            show("med", [statistics.median(f[i] for f in figures) for i in range(5)])
        return 0
    finally:
        os.close(read_fd)
        xvfb.terminate()
        try:
            xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
