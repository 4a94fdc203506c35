#!/usr/bin/env python3
"""Compares two traces that may differ only in how touch points are written: a line must be the
same byte for byte, or a touch line whose x and y read back as the same 32-bit floats, the second
trace's in fewer or as many digits, the rest of the line unchanged.

usage: bench/touch_points_diff.py BEFORE.jsonl AFTER.jsonl
Exit status 0 when so (the count of rewritten points is printed), 1 at the first other difference."""
import re
import struct
import sys

POINT = re.compile(r'"(x|y)":(-?[0-9.e+-]+)')


def as_float(text):
    return struct.unpack("f", struct.pack("f", float(text)))[0]


def main(before_path, after_path):
    with open(before_path) as b, open(after_path) as a:
        before, after = b.read().splitlines(), a.read().splitlines()
    if len(before) != len(after):
        print(f"the traces have {len(before)} and {len(after)} lines")
        return 1
    rewritten = 0
    for n, (old, new) in enumerate(zip(before, after), 1):
        if old == new:
            continue
        old_points, new_points = POINT.findall(old), POINT.findall(new)
        same_rest = POINT.sub('"\\1":_', old) == POINT.sub('"\\1":_', new)
        if '"kind":"touch"' not in old or not same_rest or len(old_points) != len(new_points):
            print(f"line {n} differs beyond its touch point:\n< {old}\n> {new}")
            return 1
        for (axis, o), (_, p) in zip(old_points, new_points):
            if o != p and (as_float(o) != as_float(p) or len(p) > len(o)):
                print(f"line {n}: {axis} {o} became {p}, not the same float in fewer digits")
                return 1
            rewritten += o != p
    print(f"same but {rewritten} touch points in fewer digits")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
