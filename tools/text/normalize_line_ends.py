#!/usr/bin/env python3
"""Rewrites text tables with "\\r\\n" line ends only.

Editors tend to save plain line feeds, which the table reader does not treat as line ends.
Usage: normalize_line_ends.py FILE... (each file is rewritten in place; a lone "\\r" or "\\n"
becomes "\\r\\n", and the file gets exactly one final "\\r\\n").
"""
import sys


def normalize(data: bytes) -> bytes:
    text = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
    return text.rstrip(b"\n").replace(b"\n", b"\r\n") + b"\r\n"


def main(paths):
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        fixed = normalize(data)
        if fixed != data:
            with open(path, "wb") as f:
                f.write(fixed)
            print(f"normalized {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
