#!/usr/bin/env python3
"""Checks that no code outside foundation/ names the transmitter's switch
requests: the keys "txonoff" and "txcwonoff" (also as adjacent string
literals such as "tx" "onoff", on one line or several). A switch goes on only through the
transmitter's gate (foundation/TxGate.h), which asks for a stop right before
each request; a raw client request anywhere else would pass it by.

Every C and C++ source and header of the tree is read, except foundation/
(the gate and the generator), hwsim/ (the simulator answers the keys) and
tests/ (the tests drive the simulator), and folders that are no part of the
sources (build folders, hidden folders). Prints each naming as
"path:line: ..." and exits 1; exits 0 when there is none.

  check-switch-on.py SOURCE_DIR
"""
import os
import re
import sys

SOURCE = re.compile(r"\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc)$")
ALLOWED = {"foundation", "hwsim", "tests"}
KEY = re.compile(r"tx(?:cw)?onoff")
# Adjacent string literals are one literal to the compiler.
JOINED = re.compile(r'"\s*"')


def sources(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top in ALLOWED or top.startswith(".") or top.startswith("build"):
            continue
        if os.path.isfile(path):
            if SOURCE.search(top):
                yield path
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if SOURCE.search(name):
                    yield os.path.join(folder, name)


def namings(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for number, line in enumerate(text.split("\n"), start=1):
        for key in KEY.findall(JOINED.sub("", line)):
            found.append((number, key))
    # Literals split across lines ("tx"\n"onoff").
    if len(KEY.findall(JOINED.sub("", text))) > len(found):
        found.append((0, "split across lines"))
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    root = argv[1]
    checked = 0
    failed = False
    for path in sources(root):
        checked += 1
        for line, key in namings(path):
            failed = True
            where = os.path.relpath(path, root) + (":%d" % line if line else "")
            print("%s: names the switch request key \"%s\" outside foundation/" % (where, key))
    if failed:
        return 1
    print("%d sources name no switch request key outside foundation/" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
