#!/usr/bin/env python3
"""Writes content/WaterPopupPhysics.plist: the walls of the fridge's two pipe popups.

Each pipe is a rectangle of solid wall with a channel cut through it along the cotton's way, from
the cotton's start past every dirt spot. A channel is a chain of straight corridors, each one
CORRIDOR px wide (two cotton radii of 28 px and the slack a cotton pressed against a wall keeps), and
the walls are the rest of the pipe's rectangle cut into boxes. Points are relative to the pipe's
centre, in pixels; the file's ptm_ratio is 32.

Run from the repository: python3 content/tools/pipe_shapes.py
"""
import os

CORRIDOR = 92  # px
HALF = CORRIDOR // 2

# popup-space centre of the pipe, the pipe's wall rectangle (w, h), the channel's corner points
PIPES = {
    "Ph1_V4_WP_Pipe": {
        "centre": (476, 377),
        "size": (720, 560),
        "ways": [[(735, 601), (735, 590), (415, 590), (415, 370), (225, 370), (225, 282), (524, 282),
                  (524, 161), (705, 161)]],
    },
    "Ph1_V4_OP_Pipe": {
        "centre": (484, 377),
        "size": (720, 560),
        "ways": [[(202, 608), (202, 561), (558, 561), (558, 478), (728, 478), (728, 293), (434, 293),
                  (434, 153), (248, 153)]],
    },
}


def corridors(way):
    rects = []
    for (x1, y1), (x2, y2) in zip(way, way[1:]):
        rects.append((min(x1, x2) - HALF, min(y1, y2) - HALF, max(x1, x2) + HALF, max(y1, y2) + HALF))
    return rects


def walls(centre, size, open_rects):
    cx, cy = centre
    w, h = size
    x0, y0, x1, y1 = cx - w // 2, cy - h // 2, cx + w // 2, cy + h // 2
    xs = sorted({x0, x1} | {r[0] for r in open_rects} | {r[2] for r in open_rects})
    ys = sorted({y0, y1} | {r[1] for r in open_rects} | {r[3] for r in open_rects})
    xs = [x for x in xs if x0 <= x <= x1]
    ys = [y for y in ys if y0 <= y <= y1]

    def solid(x, y):
        return not any(r[0] <= x < r[2] and r[1] <= y < r[3] for r in open_rects)

    # Runs of solid cells in each band, then runs merged with the same run of the band above.
    bands = []
    for j in range(len(ys) - 1):
        my = (ys[j] + ys[j + 1]) / 2
        runs, start = [], None
        for i in range(len(xs) - 1):
            mx = (xs[i] + xs[i + 1]) / 2
            if solid(mx, my):
                if start is None:
                    start = xs[i]
                end = xs[i + 1]
            elif start is not None:
                runs.append((start, end))
                start = None
        if start is not None:
            runs.append((start, end))
        bands.append((ys[j], ys[j + 1], runs))
    boxes, open_boxes = [], {}
    for ya, yb, runs in bands:
        nxt = {}
        for run in runs:
            if run in open_boxes:
                nxt[run] = (open_boxes[run][0], yb)
            else:
                nxt[run] = (ya, yb)
        for run, (ya0, yb0) in open_boxes.items():
            if run not in nxt:
                boxes.append((run[0], ya0, run[1], yb0))
        open_boxes = nxt
    for run, (ya0, yb0) in open_boxes.items():
        boxes.append((run[0], ya0, run[1], yb0))
    return [(a - cx, b - cy, c - cx, d - cy) for a, b, c, d in boxes]


def fixture(polygons):
    out = ["<dict>",
           "<key>density</key><real>0</real>",
           "<key>filter_categoryBits</key><integer>1</integer>",
           "<key>filter_groupIndex</key><integer>0</integer>",
           "<key>filter_maskBits</key><integer>65535</integer>",
           "<key>fixture_type</key><string>POLYGON</string>",
           "<key>friction</key><real>0.2</real>",
           "<key>isSensor</key><integer>0</integer>",
           "<key>restitution</key><real>0</real>",
           "<key>polygons</key><array>"]
    for a, b, c, d in polygons:
        pts = [(a, b), (c, b), (c, d), (a, d)]
        out.append("<array>" + "".join("<string>{%g,%g}</string>" % p for p in pts) + "</array>")
    out += ["</array>", "</dict>"]
    return "\n".join(out)


def main():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The fridge's pipe popups: solid walls around a channel %d px wide that runs from the"
             " cotton's start past every dirt spot. Written by content/tools/pipe_shapes.py. -->" % CORRIDOR,
             '<plist version="1.0">', "<dict>", "<key>bodies</key>", "<dict>"]
    for name, pipe in PIPES.items():
        open_rects = [r for way in pipe["ways"] for r in corridors(way)]
        boxes = walls(pipe["centre"], pipe["size"], open_rects)
        lines += ["<key>%s</key>" % name, "<dict>", "<key>anchorpoint</key><string>{0.5,0.5}</string>",
                  "<key>fixtures</key>", "<array>", fixture(boxes), "</array>", "</dict>"]
    lines += ["</dict>", "<key>metadata</key>", "<dict>", "<key>format</key><integer>1</integer>",
              "<key>ptm_ratio</key><real>32</real>", "</dict>", "</dict>", "</plist>", ""]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "WaterPopupPhysics.plist"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
