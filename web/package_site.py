#!/usr/bin/python3
"""Makes the page's folder from the linked module (cmake/Web.cmake runs it after each link).

    web/package_site.py --module DIR --web DIR --site DIR

The module's three files get the build version in their names (breachline.<version>.wasm,
.js, .data: a hash of their bytes, so a name always means the same bytes and can be cached for
good); page.js and the service worker get the version and the file list written in; the icons
are drawn; and each file gets brotli and gzip copies for the server to send. A file whose bytes
did not change keeps its time, so a browser's copy stays valid across rebuilds."""
import argparse
import gzip
import hashlib
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

MODULE_FILES = ("breachline.wasm", "breachline.js", "breachline.data")
PAGE_FILES = ("index.html", "manifest.webmanifest")
# name -> (side in pixels, maskable: drawn inside the safe circle with the background to the edge)
ICONS = {"icon-192.png": (192, False), "icon-512.png": (512, False), "icon-maskable-512.png": (512, True),
         "apple-touch-icon.png": (180, True), "favicon-32.png": (32, False)}
BACKGROUND = (0x10, 0x14, 0x1c)
GOLD = (0xf0, 0xb4, 0x29)
LIGHT = (0xe8, 0xec, 0xf4)
RED = (0xe4, 0x57, 0x2e)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)
    return True


# --- the icon: a crosshair over a wall with a breach, in the page's colours -----------------------

def box(px, py, cx, cy, hw, hh, r=0.0):
    dx, dy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - r


def icon_layers(u, v):
    """(signed distance, colour) of each shape, back to front, at a point of the unit square."""
    wall = min(box(u, v, 0.29, 0.71, 0.15, 0.09, 0.015), box(u, v, 0.71, 0.71, 0.15, 0.09, 0.015))
    for x in (0.19, 0.35, 0.65, 0.81):  # battlements
        wall = min(wall, box(u, v, x, 0.595, 0.045, 0.04, 0.01))
    ring = abs(math.hypot(u - 0.5, v - 0.37) - 0.165) - 0.03
    ticks = min(box(u, v, 0.5, 0.37, 0.018, 0.235), box(u, v, 0.5, 0.37, 0.235, 0.018))
    ticks = max(ticks, -(math.hypot(u - 0.5, v - 0.37) - 0.09))  # open in the middle
    return ((wall, GOLD), (min(ring, ticks), LIGHT), (math.hypot(u - 0.5, v - 0.37) - 0.045, RED))


def draw_icon(side, maskable):
    rows = []
    for y in range(side):
        row = bytearray([0])
        for x in range(side):
            u, v = (x + 0.5) / side, (y + 0.5) / side
            pixel = 1.0 / side
            # The maskable icon keeps its emblem inside the inner 80% circle.
            scale = 0.78 if maskable else 1.0
            cu, cv = 0.5 + (u - 0.5) / scale, 0.5 + (v - 0.5) / scale
            back = -1.0 if maskable else box(u, v, 0.5, 0.5, 0.5, 0.5, 0.18)
            alpha = min(1.0, max(0.0, 0.5 - back / pixel))
            colour = list(BACKGROUND)
            for d, c in icon_layers(cu, cv):
                a = min(1.0, max(0.0, 0.5 - d * scale / pixel))
                colour = [colour[i] + (c[i] - colour[i]) * a for i in range(3)]
            row += bytes(int(round(c)) for c in colour) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- the folder ------------------------------------------------------------------------------------

def compress(path):
    """Brotli and gzip copies beside the file, remade only when it is newer than them."""
    data = open(path, "rb").read()
    for suffix, make in ((".gz", lambda: gzip.compress(data, 9, mtime=0)),
                         (".br", lambda: subprocess.run(["brotli", "-q", "11", "-c", path], check=True,
                                                        capture_output=True).stdout)):
        copy = path + suffix
        if not os.path.exists(copy) or os.path.getmtime(copy) < os.path.getmtime(path):
            write_if_changed(copy, make())
            shutil.copystat(path, copy)  # the copy's validators follow the file's


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--module", required=True, help="the folder the linker wrote breachline.{wasm,js,data} to")
    parser.add_argument("--web", required=True, help="the source folder web/")
    parser.add_argument("--site", required=True)
    args = parser.parse_args()
    if not shutil.which("brotli"):
        sys.exit("package site: no brotli on PATH (scripts/setup --web installs it)")
    os.makedirs(args.site, exist_ok=True)

    blobs = {name: open(os.path.join(args.module, name), "rb").read() for name in MODULE_FILES}
    version = hashlib.sha256(b"".join(blobs[n] for n in MODULE_FILES)).hexdigest()[:12]
    named = {name: name.replace("breachline.", "breachline." + version + ".") for name in MODULE_FILES}
    keep = set(named.values())
    for old in os.listdir(args.site):  # earlier builds' module files
        base = old[:-3] if old.endswith((".br", ".gz")) else old
        if base.startswith("breachline.") and base not in keep:
            os.remove(os.path.join(args.site, old))
    for name, data in blobs.items():
        write_if_changed(os.path.join(args.site, named[name]), data)

    for name in PAGE_FILES:
        write_if_changed(os.path.join(args.site, name), open(os.path.join(args.web, name), "rb").read())
    for name, (side, maskable) in ICONS.items():
        path = os.path.join(args.site, name)
        if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(__file__):
            write_if_changed(path, draw_icon(side, maskable))

    page = open(os.path.join(args.web, "page.js")).read()
    for key, value in (("@BREACHLINE_WASM_BYTES@", str(len(blobs["breachline.wasm"]))),
                       ("@BREACHLINE_VERSION@", version), ("@BREACHLINE_WASM@", named["breachline.wasm"]),
                       ("@BREACHLINE_JS@", named["breachline.js"]), ("@BREACHLINE_DATA@", named["breachline.data"])):
        page = page.replace(key, value)
    write_if_changed(os.path.join(args.site, "page.js"), page.encode())

    files = ["./", "page.js"] + list(PAGE_FILES[1:]) + list(ICONS) + [named[n] for n in MODULE_FILES]
    # The offline copy's version covers every file it keeps: a change to the page alone is a new
    # build for the worker too (the module's own version only names the module's files).
    build = hashlib.sha256()
    for name in ["index.html"] + files[1:]:
        build.update(name.encode() + b"\0" + open(os.path.join(args.site, name), "rb").read())
    worker = open(os.path.join(args.web, "sw.js")).read()
    worker = worker.replace("@BREACHLINE_VERSION@", build.hexdigest()[:12]).replace("@BREACHLINE_FILES@",
                                                                                   json.dumps(files))
    write_if_changed(os.path.join(args.site, "sw.js"), worker.encode())

    for name in os.listdir(args.site):
        path = os.path.join(args.site, name)
        if name.endswith((".br", ".gz", ".png")) or os.path.getsize(path) < 1024:
            continue
        compress(path)
    write_if_changed(os.path.join(args.site, "version"), (version + "\n").encode())
    return 0


if __name__ == "__main__":
    sys.exit(main())
