#!/usr/bin/env python3
"""Writes a manual page for one of the programs from its own --help and
--version, so the package's `man qd50-sim` says what `qd50-sim --help` says.

Usage: manpage.py PROGRAM NAME SUMMARY OUT.1"""
import subprocess
import sys


def roff(text):
    lines = []
    for line in text.splitlines():
        line = line.replace("\\", "\\e")
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def main():
    program, name, summary, out = sys.argv[1:5]
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    version = subprocess.run([program, "--version"], capture_output=True, text=True,
                             check=True).stdout.strip()
    page = "\n".join([
        '.TH %s 1 "" "%s" "User Commands"' % (name.upper(), version),
        ".SH NAME",
        "%s \\- %s" % (name, summary),
        ".SH SYNOPSIS",
        ".B %s" % name,
        "[\\fIOPTIONS\\fR]",
        ".SH DESCRIPTION",
        ".nf",
        roff(help_text),
        ".fi",
        ".SH SEE ALSO",
        ".BR qd50-sim (1),",
        ".BR qd50-link (1),",
        ".BR adsb-decode (1)",
        "",
    ])
    with open(out, "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
