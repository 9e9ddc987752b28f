#!/usr/bin/env python3
"""Writes small hostile zip archives into the folder given, for the unpacking tests.

Each archive is made with zipfile and then patched byte by byte where the
attack needs a header that zipfile would never write.
"""
import io
import os
import sys
import warnings
import zipfile

warnings.simplefilter("ignore")


def archive(members, compression=zipfile.ZIP_STORED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as z:
        for name, data, mode in members:
            info = zipfile.ZipInfo(name)
            info.external_attr = mode << 16
            info.compress_type = compression
            z.writestr(info, data)
    return bytearray(buffer.getvalue())


def central_offset(data):
    end = data.rfind(b"PK\x05\x06")
    return int.from_bytes(data[end + 16:end + 20], "little")


def patch_all(data, old, new):
    assert len(old) == len(new)
    return bytearray(bytes(data).replace(old, new))


def central_local_mismatch():
    # The listing shows "safe.txt"; the local header, which the unpacker reads, says "../e.txt".
    data = archive([("safe.txt", b"x", 0o100644)])
    local = data.find(b"safe.txt")
    data[local:local + 8] = b"../e.txt"
    return data


def lying_size():
    # Declares 10 bytes in both headers; the deflate stream holds 768 KB.
    data = archive([("big.bin", b"\0" * (768 * 1024), 0o100644)], zipfile.ZIP_DEFLATED)
    size = (768 * 1024).to_bytes(4, "little")
    local_size_at = 22
    assert data[local_size_at:local_size_at + 4] == size
    data[local_size_at:local_size_at + 4] = (10).to_bytes(4, "little")
    c = central_offset(data)
    assert data[c + 24:c + 28] == size
    data[c + 24:c + 28] = (10).to_bytes(4, "little")
    return data


def flag11_not_utf8():
    # A name marked as UTF-8 whose bytes are not: the listing reads it as "".
    data = archive([("n\u00e4me.txt", b"x", 0o100644)])
    data = patch_all(data, "n\u00e4me.txt".encode("utf-8"), b"n\xff\xfeme.txt")
    return data


FIXTURES = {
    "central_local_mismatch.zip": central_local_mismatch,
    "lying_size.zip": lying_size,
    "flag11_not_utf8.zip": flag11_not_utf8,
    "traversal.zip": lambda: archive([("ok/../../e.txt", b"x", 0o100644)]),
    "backslash.zip": lambda: archive([("..\\e.txt", b"x", 0o100644)]),
    "absolute.zip": lambda: archive([("/tmp/e.txt", b"x", 0o100644)]),
    "link_write_through.zip": lambda: archive([("lib", b"..", 0o120777), ("lib/e.txt", b"x", 0o100644)]),
    "link_alone.zip": lambda: archive([("lib", b"/etc/passwd", 0o120777), ("library/x", b"x", 0o100644)]),
    "fifo.zip": lambda: archive([("pipe", b"", 0o010644)]),
    "duplicate.zip": lambda: archive([("a.txt", b"1", 0o100644), ("a.txt", b"2", 0o100644)]),
    "case_variants.zip": lambda: archive([("A.txt", b"1", 0o100644), ("a.txt", b"2", 0o100644)]),
    "plain.zip": lambda: archive([("skill/", b"", 0o040755), ("skill/SKILL.md", b"---\nname: x\n---\n", 0o100644)]),
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in FIXTURES.items():
        data = make()
        assert len(data) < 2048, name
        with open(os.path.join(folder, name), "wb") as handle:
            handle.write(data)


if __name__ == "__main__":
    main()
