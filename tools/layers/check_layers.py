#!/usr/bin/env python3
"""Checks that the firmware's includes run one way, downward, and that the
pages do not reach into each other.

Layers, lowest first (a file may include its own layer's headers and any
layer below, never one above; the firmware never includes host/):

  numeric/                   the instrument's own math (the same bits everywhere)
  hal/                       the hardware interface
  graphics/                  layers, primitives, fonts, images
  settings/                  the banks' meaning and the settings table
  widgets/                   event codes, filters, utilities, knob label,
                             display mode, demonstration generator
  services                   what several pages read: sensor processing,
                             magnetic model, GDL90 link and traffic list,
                             GPS navigation state (SERVICES below)
  pages                      what the pilot sees and edits: attitude,
                             heading, data fields, traffic page, setup menu,
                             calibration procedures, transponder (PAGES)
  ui/                        composer and dispatcher (knows every page)
  app/                       the instrument: creation and schedules

Among the pages a file includes only its own page's headers: what one page
needs of another comes through a service or a hook that ui/ or app/ sets at
creation. ALLOWED lists the few includes where one page owns another's
drawing by design, each with its reason. The modules (a .h/.cpp pair) of
the services and pages form no circle of includes.

host/, tests/, bench/, fuzz/ and tools/ sit outside the firmware and may
include any of it. Within host/ only host/platform/<system>/ includes
operating-system headers (sockets, terminals, signals, threads, Win32): the
rest reaches the system through host/platform/platform.h.

Usage: check_layers.py [ROOT]      check the tree at ROOT (default: .)
       check_layers.py --self-test show that each kind of fault is caught
"""
import os
import re
import sys
import tempfile

FIRMWARE = ["numeric", "hal", "graphics", "settings", "widgets", "display", "traffic", "gps",
            "setup", "xpdr", "ui", "app"]
LAYER_NAMES = ["numeric", "hal", "graphics", "settings", "widgets", "services", "pages", "ui",
               "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# Module paths (without extension) or folders ending in "/", first match wins.
SETTINGS = ["settings/"]
SERVICES = [
    "gps/",                          # GPS navigation state
    "setup/sensors",                 # sensor processing
    "setup/magvar",                  # magnetic model
    "setup/wmm2020_coefficients",
    "traffic/traffic_page",          # (a page, listed in PAGES; excluded here)
    "traffic/",                      # GDL90 link, decoders and traffic list
]
# Page name -> its modules.
PAGES = {
    "attitude": ["display/attitude/"],
    "heading": ["display/heading/"],
    "fields": ["display/fields/"],
    "traffic page": ["traffic/traffic_page"],
    "setup menu": ["setup/menu", "setup/menu_items"],
    "calibration": ["setup/calibration"],
    "transponder": ["xpdr/"],
}
# (including module, included module) -> why one page owns the other's drawing.
ALLOWED = {
    ("setup/menu", "setup/calibration"):
        "the procedures run and draw inside their installation-menu item",
    ("display/fields/renderers", "display/heading/heading"):
        "the heading tapes are data-field types: their fields draw them",
    ("display/fields/fields", "display/heading/heading"):
        "the heading display's main data field chooses its picture and source, and the "
        "fields tell it whether the heading bug is shown",
}


def module_of(path):
    """A repository-relative file path without its extension."""
    return os.path.splitext(path)[0]


def matches(module, prefixes):
    return any(module == p or (p.endswith("/") and module.startswith(p)) for p in prefixes)


def page_of(module):
    """The page a module belongs to; None outside PAGES."""
    for name, prefixes in PAGES.items():
        if matches(module, prefixes):
            return name
    return None


def page_name(module):
    """The page of a module in the page layer: an unlisted one is a page of
    its own."""
    return page_of(module) or module


def layer_of(path):
    """Layer index of a repository-relative path; None outside the firmware;
    -1 for host/."""
    top = path.split("/")[0]
    if top == "host":
        return -1
    if top not in FIRMWARE:
        return None
    module = module_of(path)
    if matches(module, SETTINGS):
        return LAYER_NAMES.index("settings")
    if page_of(module):
        return LAYER_NAMES.index("pages")
    if matches(module, SERVICES):
        return LAYER_NAMES.index("services")
    if top in ("display", "setup", "xpdr"):  # a new file there is a page until listed
        return LAYER_NAMES.index("pages")
    return LAYER_NAMES.index(top)


def circles(edges):
    """Strongly connected groups of more than one module (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def check(root):
    faults = []
    edges = {}  # module -> modules it includes, among services and pages
    watched = (LAYER_NAMES.index("services"), LAYER_NAMES.index("pages"))
    for top in FIRMWARE:
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = layer_of(rel)
                own_module = module_of(rel)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if "/" not in target:  # beside the including file
                            target = os.path.dirname(rel) + "/" + target
                        other = layer_of(target)
                        if other is None:
                            continue
                        other_module = module_of(target)
                        where = f"{rel}:{number}:"
                        if other == -1:
                            faults.append(f"{where} the firmware includes host/ ({m.group(1)})")
                        elif other > own:
                            faults.append(
                                f"{where} {LAYER_NAMES[own]} may not include "
                                f"{LAYER_NAMES[other]} ({m.group(1)}); pass it down as a "
                                f"parameter or a hook set at creation")
                        elif (other == own == LAYER_NAMES.index("pages")
                              and page_name(own_module) != page_name(other_module)
                              and (own_module, other_module) not in ALLOWED):
                            faults.append(
                                f"{where} the {page_name(own_module)} page may not include the "
                                f"{page_name(other_module)} page ({m.group(1)}); share it "
                                f"through a service or a hook set by ui/ or app/")
                        if own in watched and other in watched and other_module != own_module:
                            edges.setdefault(own_module, set()).add(other_module)
    for group in circles(edges):
        faults.append("modules include each other in a circle: " + " <-> ".join(group))
    return faults


# Operating-system headers: only host/platform/<system>/ may include them.
OS_HEADER = re.compile(
    r'^\s*#\s*include\s*<(unistd\.h|fcntl\.h|termios\.h|poll\.h|signal\.h|csignal|netdb\.h|'
    r'pthread\.h|thread|dirent\.h|dlfcn\.h|io\.h|windows\.h|winsock2?\.h|ws2tcpip\.h|'
    r'(sys|arpa|netinet)/[^>]+)>')


def check_host(root):
    faults = []
    base = os.path.join(root, "host")
    for dirpath, _, files in os.walk(base):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            parts = rel.split("/")
            if len(parts) > 3 and parts[1] == "platform":
                continue  # host/platform/<system>/...
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = OS_HEADER.match(line)
                    if m:
                        faults.append(f"{rel}:{number}: <{m.group(1)}> outside host/platform/<system>/; "
                                      f"add a plat_ call to host/platform/platform.h")
    return faults


HOST_CASES = [
    ("host/sim/a.cpp", "#include <unistd.h>\n", 1),
    ("host/io/b.cpp", "#include <sys/socket.h>\n#include <netinet/in.h>\n", 2),
    ("host/run/c.cpp", "  #  include <csignal>\n#include <thread>\n", 2),
    ("host/d.cpp", "#include <winsock2.h>\n", 1),
    ("host/platform/platform.h", "#include <fcntl.h>\n", 1),
    ("host/platform/linux/e.cpp", "#include <sys/socket.h>\n#include <termios.h>\n", 0),
    ("host/platform/windows/f.cpp", "#include <windows.h>\n", 0),
    ("host/sim/g.cpp", "#include <cstdint>\n#include <cmath>\n#include \"host/platform/platform.h\"\n", 0),
]


def self_test():
    cases = [
        # (files and their texts, expected number of faults)
        ({"graphics/a.cpp": '#include "widgets/events.h"\n'}, 1),
        ({"settings/b.cpp": '#include "widgets/util.h"\n'}, 1),
        ({"settings/b.h": '#include "setup/menu.h"\n'}, 1),
        ({"settings/n.cpp": '#include "hal/hal.h"\n#include "settings/settings.h"\n'}, 0),
        ({"graphics/b2.cpp": '#include "settings/settings.h"\n'}, 1),
        ({"widgets/c.cpp": '#include "display/heading/heading.h"\n'}, 1),
        ({"widgets/c2.cpp": '#include "gps/gps.h"\n'}, 1),
        ({"widgets/d.cpp": '#include "ui/input.h"\n'}, 1),
        ({"traffic/e.cpp": '#include "ui/compose.h"\n'}, 1),
        ({"ui/f.cpp": '#include "app/instrument.h"\n'}, 1),
        ({"app/g.cpp": '#include "host/link.h"\n'}, 1),
        ({"hal/h.h": '#include "graphics/frame.h"\n'}, 1),
        ({"display/i.cpp": '  #  include "host/hal.h"\n'}, 1),
        # A service reaching up into a page.
        ({"setup/sensors.cpp": '#include "setup/menu.h"\n'}, 1),
        ({"traffic/gdl_rx.cpp": '#include "traffic/traffic_page.h"\n'}, 1),
        ({"gps/gps.cpp": '#include "display/heading/heading.h"\n'}, 1),
        # One page including another.
        ({"traffic/traffic_page.cpp": '#include "display/heading/heading.h"\n'}, 1),
        ({"setup/menu.cpp": '#include "display/fields/fields.h"\n'}, 1),
        ({"setup/calibration.cpp": '#include "setup/menu.h"\n'}, 1),
        ({"display/fields/gauges.cpp": '#include "display/attitude/targets.h"\n'}, 1),
        ({"xpdr/xpdr.cpp": '#include "traffic/traffic_page.h"\n'}, 1),
        # New files in a page folder are pages of their own until listed.
        ({"setup/new_page.cpp": '#include "setup/other_page.h"\n'}, 1),
        ({"display/fields/new_field.cpp": '#include "display/fields/fields.h"\n'}, 0),
        # Two modules of one folder including each other.
        ({"display/heading/heading.cpp": '#include "display/heading/hsi.h"\n',
          "display/heading/hsi.cpp": '#include "display/heading/heading.h"\n'}, 1),
        ({"traffic/gdl_rx.cpp": '#include "traffic/gdl_output.h"\n',
          "traffic/gdl_output.cpp": '#include "gdl_rx.h"\n'}, 1),
        # A circle of three services.
        ({"traffic/x.cpp": '#include "traffic/y.h"\n', "traffic/y.cpp": '#include "traffic/z.h"\n',
          "traffic/z.h": '#include "traffic/x.h"\n'}, 1),
        # Downward, within one page, and the allowed ownership are fine.
        ({"traffic/j.cpp": '#include "traffic/traffic_list.h"\n#include "widgets/util.h"\n'}, 0),
        ({"traffic/traffic_page.cpp": '#include "traffic/traffic_list.h"\n#include "gps/gps.h"\n'
                                      '#include "setup/sensors.h"\n'}, 0),
        ({"display/attitude/targets.cpp": '#include "display/attitude/attitude.h"\n'}, 0),
        ({"setup/menu_items.cpp": '#include "setup/menu.h"\n'}, 0),
        ({"setup/menu.cpp": '#include "setup/calibration.h"\n#include "setup/sensors.h"\n'}, 0),
        ({"setup/menu.cpp": '#include "setup/menu_items.h"\n',
          "setup/menu_items.h": '#include "setup/menu.h"\n'}, 1),  # one page's two modules
        ({"setup/menu.cpp": '#include "setup/menu.h"\n#include "menu_items.h"\n',
          "setup/menu.h": '#include "setup/menu_items.h"\n'}, 0),  # a module and its own header
        ({"widgets/k.cpp": '#include "settings/settings.h"\n#include "graphics/text.h"\n#include "k.h"\n'}, 0),
        ({"ui/l.cpp": '#include "display/heading/heading.h"\n#include "traffic/traffic_page.h"\n'}, 0),
        ({"app/l.cpp": '#include "ui/compose.h"\n#include <cstdio>\n'}, 0),
        ({"host/m.cpp": '#include "app/instrument.h"\n'}, 0),
    ]
    failed = 0
    for files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            got = check(root)
            if len(got) != expected:
                print(f"self-test: {files}: {len(got)} faults, expected {expected}")
                for fault in got:
                    print("  " + fault)
                failed += 1
    for path, text, expected in HOST_CASES:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
            got = len(check(root)) + len(check_host(root))
            if got != expected:
                print(f"self-test: {path} with {text.strip()!r}: {got} faults, expected {expected}")
                failed += 1
    return failed


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return 1 if self_test() else 0
    root = argv[1] if len(argv) > 1 else "."
    faults = check(root) + check_host(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
