#!/usr/bin/env python3
"""Checks the library stack of the top CMakeLists.txt.

Every #include "..." in a library's sources names a header of that library or
of one below it, and no undefined symbol of a library's archive is defined
only by a library above it or beside it. Prints each violation and exits 1.

  check-stack.py SOURCE_DIR [LIB=ARCHIVE ...]

Without archives only the includes are checked.
"""
import os
import re
import subprocess
import sys

src = os.path.abspath(sys.argv[1])
archives = dict(a.split("=", 1) for a in sys.argv[2:])

libs = {}  # name -> (dir, deps)
order = []
for m in re.finditer(r"^kivaro_library\((\w+)[ \t]+([^\s)]+)([^)\n]*)\)", open(os.path.join(src, "CMakeLists.txt")).read(), re.M):
    name, folder, rest = m.group(1), m.group(2), m.group(3)
    deps, key = [], None
    for word in rest.split():
        if word in ("DEPS", "LINKS", "EXCLUDE"):
            key = word
        elif key == "DEPS":
            deps.append(word)
    libs[name] = (folder, deps)
    order.append(name)

below = {}
def closure(name):
    if name not in below:
        seen = set()
        for d in libs[name][1]:
            seen |= {d} | closure(d)
        below[name] = seen
    return below[name]
for name in order:
    closure(name)

def owner(path):
    """The library whose folder holds path (relative to src), longest first."""
    best = None
    for name, (folder, _) in libs.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(libs[best][0]):
                best = name
    return best

violations = []
for name in order:
    folder = libs[name][0]
    for root, _, files in os.walk(os.path.join(src, folder)):
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src)
            if owner(rel) != name:
                continue  # a nested library's own file
            for lineno, line in enumerate(open(path, errors="replace"), 1):
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if not m:
                    continue
                inc = m.group(1)
                local = os.path.relpath(os.path.join(os.path.dirname(rel), inc))
                target = local if os.path.exists(os.path.join(src, local)) else inc
                lib = owner(target)
                if lib != name and lib not in below[name]:
                    where = lib or "no library"
                    violations.append(f"{rel}:{lineno}: {name} includes \"{inc}\" of {where}")

def symbols(archive):
    """Strong definitions (symbol -> object) and undefined uses (object, symbol)."""
    out = subprocess.run(["nm", "-A", archive], capture_output=True, text=True).stdout
    defined, undefined = {}, []
    for line in out.splitlines():
        m = re.match(r"[^:]+:([^:]+):\s*(?:[0-9a-f]+)?\s+([A-Za-z]) (\S+)$", line)
        if not m:
            continue
        obj, kind, sym = m.groups()
        if kind == "U":
            undefined.append((obj, sym))
        elif kind in "TDBR":
            defined.setdefault(sym, obj)
    return defined, undefined

def demangle(sym):
    return subprocess.run(["c++filt", sym], capture_output=True, text=True).stdout.strip() or sym

tables = {name: symbols(path) for name, path in archives.items() if name in libs}
for name, (defined, undefined) in tables.items():
    allowed = {name} | below[name]
    for obj, sym in undefined:
        if any(sym in tables[l][0] for l in allowed if l in tables):
            continue
        for other, (odef, _) in tables.items():
            if other not in allowed and sym in odef:
                violations.append(f"{name}: {obj} uses {demangle(sym)}, defined in {other} ({odef[sym]})")
                break

for v in violations:
    print(v)
print(f"library stack: {len(violations)} violation(s)")
sys.exit(1 if violations else 0)
