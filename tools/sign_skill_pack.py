#!/usr/bin/env python3
"""Signs a folder as a Dizezov skill pack and zips it without a wrapping folder.

usage: sign_skill_pack.py PACK_FOLDER PRIVATE_KEY_PEM OUTPUT.tirroskill.zip

The maker's own tool; it is not installed with the app and no key lives in the
repository. The key is an Ed25519 private key in PEM form (openssl genpkey
-algorithm ed25519). Writes dizezov-pack.json (the SHA-256 of every file,
canonical JSON) and dizezov-pack.sig (the Base64 Ed25519 signature of exactly
those bytes) into the folder, then the archive with the folder's contents at
its root. A pack holding links or special files is refused.
"""
import base64
import hashlib
import json
import os
import stat
import subprocess
import sys
import tempfile
import zipfile

IGNORED = {"__pycache__", ".DS_Store", "__MACOSX"}
SIGNATURE_FILES = {"dizezov-pack.json", "dizezov-pack.sig"}


def hash_tree(root):
    files = {}
    for folder, dirs, names in os.walk(root):
        relative_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if d not in IGNORED)
        for name in sorted(names + [d for d in dirs if os.path.islink(os.path.join(folder, d))]):
            if name in IGNORED:
                continue
            relative = name if relative_folder == "." else relative_folder + "/" + name
            if relative in SIGNATURE_FILES:
                continue
            info = os.lstat(os.path.join(folder, name))
            if stat.S_ISLNK(info.st_mode):
                sys.exit("the pack holds a link: " + relative)
            if stat.S_ISDIR(info.st_mode):
                continue
            if not stat.S_ISREG(info.st_mode):
                sys.exit("the pack holds a special file: " + relative)
            with open(os.path.join(folder, name), "rb") as handle:
                files[relative] = hashlib.sha256(handle.read()).hexdigest()
    return files


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    root, key, output = sys.argv[1:]
    manifest = json.dumps({"files": hash_tree(root), "kind": "dizezov-pack", "schema": 1},
                          sort_keys=True, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    with open(os.path.join(root, "dizezov-pack.json"), "wb") as handle:
        handle.write(manifest)
    with tempfile.NamedTemporaryFile() as signature:
        subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", key,
                        "-in", os.path.join(root, "dizezov-pack.json"), "-out", signature.name], check=True)
        signed = open(signature.name, "rb").read()
    if len(signed) != 64:
        sys.exit("openssl gave no Ed25519 signature")
    with open(os.path.join(root, "dizezov-pack.sig"), "w", encoding="utf-8") as handle:
        handle.write(base64.b64encode(signed).decode("ascii") + "\n")
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        for folder, dirs, names in os.walk(root):
            dirs[:] = sorted(d for d in dirs if d not in IGNORED)
            for name in sorted(names):
                if name in IGNORED:
                    continue
                path = os.path.join(folder, name)
                archive.write(path, os.path.relpath(path, root).replace(os.sep, "/"))


if __name__ == "__main__":
    main()
