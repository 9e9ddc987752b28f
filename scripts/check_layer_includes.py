#!/usr/bin/env python3
"""Fails when a file of core/ includes a header of a higher layer.

    check_layer_includes.py CORE_DIR LAYERS [--forbid FROM:TO]...

LAYERS lists the layers lowest first, separated by "|", each a ","-separated
list of folders under CORE_DIR ("base|platform|runtime|timeline,layers,media").
A file may include headers of its own layer and of the layers below it only;
--forbid FROM:TO also bars folder FROM from including folder TO within one
layer. Every folder of CORE_DIR must belong to a layer, so a new area cannot
slip past the check. Only quoted includes are read; a name without a folder
("instructions.inc") is the including file's neighbour.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = {".h", ".cpp", ".inc"}


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    core = Path(argv[1])
    rank = {}
    for index, layer in enumerate(argv[2].split("|")):
        for folder in filter(None, layer.split(",")):
            rank[folder] = index
    forbidden = set()
    rest = argv[3:]
    while rest:
        if rest[0] != "--forbid" or len(rest) < 2 or ":" not in rest[1]:
            print(f"unexpected argument: {rest[0]}", file=sys.stderr)
            return 2
        forbidden.add(tuple(rest[1].split(":", 1)))
        rest = rest[2:]

    faults = []
    for folder in sorted(p for p in core.iterdir() if p.is_dir()):
        if folder.name not in rank:
            faults.append(f"core/{folder.name}/: folder of no layer (add it to a layer in core/CMakeLists.txt)")
    for path in sorted(core.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(core)
        if len(relative.parts) < 2:
            continue
        own = relative.parts[0]
        if own not in rank:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            name = match.group(1)
            if "/" not in name:
                continue
            target = name.split("/", 1)[0]
            if target not in rank:
                if (core / name).exists():
                    faults.append(f"core/{relative}: includes \"{name}\" of a folder of no layer")
                continue
            line = text.count("\n", 0, match.start()) + 1
            if rank[target] > rank[own]:
                faults.append(f"core/{relative}:{line}: {own} includes \"{name}\" of a higher layer")
            elif (own, target) in forbidden:
                faults.append(f"core/{relative}:{line}: {own} must not include {target} (\"{name}\")")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
