#!/usr/bin/env python3
"""The library's rooms: no circle between its files and every use down the floors.

    tools/check-layout.py [--src FOLDER] [--objects FOLDER]

--src reads another tree in place of src/ (the check's own test plants
faults in a copy). A file and its header are one unit (src/button/paint.cpp and paint.h). By
default the includes of src/ are read: a unit uses every unit whose header
one of its files includes. With --objects, the symbol tables of the
library's object files in FOLDER (the build's
CMakeFiles/vorlint_objects.dir/src) are read instead, through llvm-nm: a unit
uses every unit that defines a symbol it takes, which is what it calls or
whose address it takes. Either way the check fails on a circle of units,
on a use that climbs to a higher floor, and on a lookup in the record from a
room below the procedures other than through its doors. A lower room reaches
a higher one only through a function it is handed at start-up
(core/lifecycle.cpp hands them).
"""
import collections
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")  # --src replaces it

# The floors, lowest first; a unit belongs to the first floor one of whose
# patterns its name (relative to src/, without extension) matches.
FLOORS = [
    ("entry", [r"core/(dll_main|lifecycle|settings_exports)"]),
    ("base", [r"core/.*", r"locale/.*"]),
    ("record", [r"subclass/(registry|registry_state|subclass_data|control_channel|control_state|"
                r"host_watch|host_state|hook_adoption|nested_calls|hook_state|record_side)"]),
    ("button", [r"button/.*"]),
    ("overlay", [r"subclass/(overlay|overlay_state)"]),
    ("access", [r"access/.*"]),
    ("procedures", [r"subclass/.*", r"ime/.*"]),
]
ORDER = ["base", "record", "button", "overlay", "access", "procedures", "entry"]
# The process's state gathers each room's state type (plain data declared
# beside its owner), and a record's side what each room keeps of its
# window: they may include them all, and stay out of every circle.
STATE_HUBS = {"core/process_state", "subclass/record_side"}
# Rooms below the procedures look a window's record up only through these
# units: the painter's and the menu's doors (DrawButton, DrawMenu and
# ShowButtonMenu's re-check), and the accessible button's reads.
RECORD_LOOKUP = "subclass/registry"
DOORS = {"button": {"button/paint", "button/menu"}, "overlay": {"subclass/overlay"},
         "access": {"access/access_parts", "access/button_object", "access/access_service"}}


def floor_of(unit):
    for name, patterns in FLOORS:
        if any(re.fullmatch(p, unit) for p in patterns):
            return name
    return None


def units_of_sources():
    units = {}
    for folder, _, files in os.walk(SRC):
        for name in files:
            if name.endswith((".cpp", ".h")):
                path = os.path.relpath(os.path.join(folder, name), SRC).replace(os.sep, "/")
                units.setdefault(os.path.splitext(path)[0], []).append(path)
    return units


def include_uses(units):
    uses = collections.defaultdict(set)
    where = {}
    for unit, paths in units.items():
        for path in paths:
            with open(os.path.join(SRC, path), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not m or not os.path.exists(os.path.join(SRC, m.group(1))):
                        continue  # include/, res/ and the system's headers stand outside
                    used = os.path.splitext(m.group(1))[0]
                    if used != unit:
                        uses[unit].add(used)
                        where.setdefault((unit, used), "src/%s:%d" % (path, number))
    return uses, where


def symbol_uses(folder):
    objects = {}
    for parent, _, files in os.walk(folder):
        for name in files:
            if name.endswith(".cpp.obj") or name.endswith(".cpp.o"):
                path = os.path.join(parent, name)
                unit = os.path.relpath(path, folder).replace(os.sep, "/")
                unit = unit[: unit.rindex(".cpp.")]
                # One left from a source that moved or went is no part of the library.
                if os.path.exists(os.path.join(SRC, unit + ".cpp")):
                    objects[unit] = path
    if not objects:
        sys.exit("check-layout: no object files under %s" % folder)
    nm = os.environ.get("NM", "llvm-nm")
    defined = collections.defaultdict(set)
    taken = {}
    for unit, path in objects.items():
        out = subprocess.run([nm, "--defined-only", "-g", path], capture_output=True, text=True,
                             check=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[1] in "TDBR":
                defined[parts[2]].add(unit)
        out = subprocess.run([nm, "-u", path], capture_output=True, text=True, check=True).stdout
        taken[unit] = {line.split()[-1] for line in out.splitlines() if line.strip()}
    uses = collections.defaultdict(set)
    where = {}
    for unit, symbols in taken.items():
        for symbol in sorted(symbols):
            owners = defined.get(symbol, set())
            if len(owners) == 1:  # an inline function kept in many objects belongs to none
                (owner,) = owners
                if owner != unit:
                    uses[unit].add(owner)
                    where.setdefault((unit, owner), symbol)
    return {unit: [] for unit in objects}, uses, where


def circles(nodes, uses):
    """Strongly connected groups of more than one unit (Tarjan's)."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(uses.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return found


def main(argv):
    global SRC
    args = argv[1:]
    objects = None
    while len(args) >= 2 and args[0] in ("--src", "--objects"):
        if args[0] == "--src":
            SRC = os.path.abspath(args[1])
        else:
            objects = args[1]
        args = args[2:]
    if args:
        sys.exit(__doc__)
    if objects:
        units, uses, where = symbol_uses(objects)
        what = "symbols of %s" % objects
    else:
        units = units_of_sources()
        uses, where = include_uses(units)
        what = "includes of %s" % SRC
    faults = [] if units else ["no unit found: nothing was checked"]
    for unit in sorted(units):
        if floor_of(unit) is None:
            faults.append("%s: in no room" % unit)
    for group in circles(units, uses):
        faults.append("circle: " + " -> ".join(group))
    for unit in sorted(uses):
        for used in sorted(uses[unit]):
            at = where[(unit, used)]
            low, high = floor_of(used), floor_of(unit)
            if low is None or high is None or unit in STATE_HUBS:
                continue
            if ORDER.index(low) > ORDER.index(high):
                faults.append("%s (%s) climbs to %s (%s): %s" % (unit, high, used, low, at))
            if used == RECORD_LOOKUP and high in DOORS and unit not in DOORS[high]:
                faults.append("%s (%s) looks the record up outside its room's doors: %s"
                              % (unit, high, at))
    for fault in faults:
        print("check-layout: " + fault)
    if faults:
        print("check-layout: %d faults in the %s" % (len(faults), what))
        return 1
    print("check-layout: %d units, no circle, every use down the floors (%s)" % (len(units), what))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
