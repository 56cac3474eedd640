#!/usr/bin/env python3
"""Writes the metafile fixtures of the image library's tests (run in this folder)."""
import struct


def record(function, *words, tail=b""):
    body = b"".join(struct.pack("<h", w) for w in words) + tail
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def wmf(records, objects):
    body = b"".join(records) + record(0x0000)
    largest = max(len(r) // 2 for r in records + [record(0)])
    size = (18 + len(body)) // 2
    return struct.pack("<HHHIHIH", 1, 9, 0x0300, size, objects, largest, 0) + body


def placeable(left, top, right, bottom, inch, metafile):
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", head):
        checksum ^= word
    return head + struct.pack("<H", checksum) + metafile


def colour(r, g, b):
    return struct.pack("<BBBB", r, g, b, 0)


def brush(r, g, b):
    return record(0x02FC, 0, tail=colour(r, g, b) + struct.pack("<h", 0))


def null_pen():
    return record(0x02FA, 5, 0, 0, tail=colour(0, 0, 0))


def rectangle(left, top, right, bottom):
    return record(0x041B, bottom, right, top, left)


# 1 inch by half an inch at 1440 units per inch: red left half, blue right half.
halves = wmf([
    record(0x020B, 0, 0), record(0x020C, 720, 1440),
    null_pen(), record(0x012D, 0),
    brush(255, 0, 0), record(0x012D, 1), rectangle(0, 0, 720, 720),
    record(0x01F0, 1),
    brush(0, 0, 255), record(0x012D, 1), rectangle(720, 0, 1440, 720),
], 2)
open("halves_1440.wmf", "wb").write(placeable(0, 0, 1440, 720, 1440, halves))

# A box that does not start at 0, and a window with y pointing up: green top half.
upward = wmf([
    record(0x020B, 250, -500), record(0x020C, -500, 1000),
    null_pen(), record(0x012D, 0),
    brush(0, 255, 0), record(0x012D, 1), rectangle(-500, 250, 500, 0),
], 2)
open("upward_1000.wmf", "wb").write(placeable(-500, -250, 500, 250, 1000, upward))

# Without a placeable header: the size comes from the window extent.
open("plain.wmf", "wb").write(wmf([
    record(0x020B, 0, 0), record(0x020C, 30, 60),
    null_pen(), record(0x012D, 0),
    brush(255, 255, 0), record(0x012D, 1), rectangle(0, 0, 60, 30),
], 2))


def emr(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf(bounds, frame, records):
    body = b"".join(records) + emr(14, struct.pack("<III", 0, 16, 20))
    count = len(records) + 2
    head_rest = struct.pack("<iiii", *bounds) + struct.pack("<iiii", *frame)
    head_rest += struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, 0, count, 3, 0, 0, 0, 0)
    head_rest += struct.pack("<iiii", 1024, 768, 271, 203)
    header = emr(1, head_rest)
    total = len(header) + len(body)
    header = header[:48] + struct.pack("<I", total) + header[52:]
    return header + body


# 40 x 20 pixels: a red rectangle over the left half, in plain device units.
open("halves.emf", "wb").write(emf((0, 0, 39, 19), (0, 0, 1058, 529), [
    emr(39, struct.pack("<IIII", 1, 0, 0x0000FF, 0)),      # solid red brush in slot 1
    emr(37, struct.pack("<I", 1)),
    emr(37, struct.pack("<I", 0x80000008)),                 # the null pen
    emr(43, struct.pack("<iiii", 0, 0, 20, 20)),
]))
