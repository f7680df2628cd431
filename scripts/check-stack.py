#!/usr/bin/env python3
"""Checks the library stack of the top CMakeLists.txt.

Every include of a project header in a library's sources, #include "..." or an
#include <...> whose path is a file under the source root, names a header of
that library or of one below it, and no undefined symbol of a library's
archive is defined only by a library above it or beside it. The sources that
hold no screen include no header of Qt Gui or Qt Widgets (Qt Core is fine):
every file of platform, core and foundation, and the measurement engines.
Every C and C++ source and header of the tree is read, whatever its
extension (.inc and the like too).

The engines are the base names listed under ENGINES in a library's
kivaro_library(...) (base.cpp and base.h); the build compiles them against
Qt Core alone as the library's own NAME_engines archive, which stands beside
the library in the stack (the same libraries below it, and the library links
it). A new engine file is one line in that list.

Prints each violation and exits 1.

  check-stack.py SOURCE_DIR --qt-headers=DIR [LIB=ARCHIVE ...]

DIR is Qt's include folder, the one holding QtGui/ and QtWidgets/.
Without archives only the includes are checked.
"""
import os
import re
import subprocess
import sys

src = os.path.abspath(sys.argv[1])
qt = None
archives = {}
for arg in sys.argv[2:]:
    if arg.startswith("--qt-headers="):
        qt = arg.split("=", 1)[1]
    else:
        name, path = arg.split("=", 1)
        archives[name] = path
GUI_MODULES = ("QtGui", "QtWidgets")
if not qt or not all(os.path.isdir(os.path.join(qt, m)) for m in GUI_MODULES):
    sys.exit(f"check-stack.py: --qt-headers must name Qt's include folder (got {qt!r})")
NO_GUI_LIBS = ("platform", "core", "foundation")
INCLUDE = re.compile(r'\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)')
SOURCE_EXTENSIONS = (".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++",
                     ".inc", ".inl", ".ipp", ".tcc", ".tpp")

libs = {}  # name -> (dir, deps)
order = []
engines = set()  # engine files, relative to src
cmake = re.sub(r"#[^\n]*", "", open(os.path.join(src, "CMakeLists.txt")).read())
for m in re.finditer(r"^\s*kivaro_library\((\w+)\s+([^\s)]+)([^)]*)\)", cmake, re.M):
    name, folder, rest = m.group(1), m.group(2), m.group(3)
    deps, bases, key = [], [], None
    for word in rest.split():
        if word in ("DEPS", "LINKS", "EXCLUDE", "ENGINES"):
            key = word
        elif key == "DEPS":
            deps.append(word)
        elif key == "ENGINES":
            bases.append(word)
    if bases:
        # The engines' archive: beside the library, on what lies below it.
        libs[name + "_engines"] = (folder, list(deps))
        deps = deps + [name + "_engines"]
        for base in bases:
            engines.update(os.path.join(folder, base + ext) for ext in (".cpp", ".h"))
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
for name in libs:
    closure(name)

def owner(path):
    """The library whose folder holds path (relative to src), longest first."""
    best = None
    for name, (folder, _) in libs.items():
        if name not in order:
            continue  # an engines' archive: its files belong to the library
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(libs[best][0]):
                best = name
    return best

def gui_module(inc):
    """The module, Gui or Widgets, that a Qt header <inc> belongs to, or None."""
    parts = inc.split("/")
    if len(parts) > 1:
        return parts[0] if parts[0] in GUI_MODULES else None
    return next((m for m in GUI_MODULES if os.path.exists(os.path.join(qt, m, inc))), None)

violations = []
for name in order:
    folder = libs[name][0]
    for root, _, files in os.walk(os.path.join(src, folder)):
        for f in sorted(files):
            if not f.lower().endswith(SOURCE_EXTENSIONS):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src)
            if owner(rel) != name:
                continue  # a nested library's own file
            no_gui = name in NO_GUI_LIBS or rel in engines
            for lineno, line in enumerate(open(path, errors="replace"), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                if m.group(1):
                    inc = m.group(1)
                    local = os.path.relpath(os.path.join(os.path.dirname(rel), inc))
                    target = local if os.path.exists(os.path.join(src, local)) else inc
                    shown = f"\"{inc}\""
                else:
                    inc = m.group(2)
                    target = os.path.normpath(inc)
                    shown = f"<{inc}>"
                    if not os.path.isfile(os.path.join(src, target)):
                        module = gui_module(inc) if no_gui else None
                        if module:
                            what = name if name in NO_GUI_LIBS else f"{name} engine source"
                            violations.append(f"{rel}:{lineno}: {what} includes {shown} of {module}")
                        continue
                lib = owner(target)
                if lib != name and lib not in below[name]:
                    where = lib or "no library"
                    violations.append(f"{rel}:{lineno}: {name} includes {shown} of {where}")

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
