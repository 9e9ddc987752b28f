#!/usr/bin/env python3
"""Writes the kit seed's seed-manifest.json.

usage: seed_manifest.py OUT VERSION PREFIX=FOLDER ...

Every regular file below each FOLDER is listed under PREFIX/<relative path>
(the bare relative path for an empty PREFIX), with its SHA-256 and size, the
same files the pack builder gathers: __pycache__ folders, .pyc and .DS_Store
files are left out.
"""
import hashlib
import json
import os
import sys


def gathered(folder, prefix):
    base = os.path.realpath(folder)
    for top, dirs, files in os.walk(base):
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        for name in files:
            if name.endswith(".pyc") or name == ".DS_Store":
                continue
            path = os.path.join(top, name)
            real = os.path.realpath(path)
            if not real.startswith(base + os.sep) or not os.path.isfile(real):
                continue
            rel = os.path.relpath(real, base).replace(os.sep, "/")
            yield (f"{prefix}/{rel}" if prefix else rel), real


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 64
    out, version = argv[1], argv[2]
    files = {}
    for source in argv[3:]:
        prefix, _, folder = source.partition("=")
        for seed_path, real in gathered(folder, prefix):
            with open(real, "rb") as handle:
                data = handle.read()
            files[seed_path] = {"sha256": hashlib.sha256(data).hexdigest(), "size": len(data)}
    manifest = {"schema": 1, "version": version, "files": files}
    text = json.dumps(manifest, ensure_ascii=False, indent=2, sort_keys=True) + "\n"
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as handle:
        handle.write(text)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
