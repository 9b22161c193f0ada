#!/usr/bin/env python3
"""A catalogue of other games on 127.0.0.1, for screenshots of the MORE GAMES panels: the list and
an icon bundle, icons drawn here (a gradient tile with a white emblem).

  tools/promo-server.py PORT-FILE [GAMES]

Listens on a free loopback port, writes the port to PORT-FILE, serves until killed. GAMES (1-4,
default 3) is how many games the list holds.
"""
import http.server
import io
import json
import math
import struct
import sys
import zipfile
import zlib

SIZE = 96


def png(pixels):
    rows = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def crosshair(x, y):
    r = math.hypot(x, y)
    return abs(r - 0.55) < 0.06 or (r < 0.85 and (abs(x) < 0.04 or abs(y) < 0.04) and r > 0.2)


def wings(x, y):
    # two swept wings and a body
    body = abs(x) < 0.07 and -0.6 < y < 0.5
    wing = 0.05 < abs(x) < 0.8 and (y - 0.1) > abs(x) * 0.6 - 0.35 and (y - 0.1) < abs(x) * 0.9 - 0.05
    return body or wing


def bow(x, y):
    r = math.hypot(x + 0.35, y)
    arc = abs(r - 0.75) < 0.06 and x > -0.35
    string = abs(x + 0.35) < 0.03 and abs(y) < 0.72
    arrow = abs(y) < 0.03 and -0.5 < x < 0.7 or (0.5 < x < 0.7 and abs(y) < (0.7 - x))
    return arc or string or arrow


def tank(x, y):
    hull = abs(x) < 0.7 and -0.45 < y < -0.1
    turret = abs(x + 0.05) < 0.3 and -0.1 <= y < 0.15
    gun = 0.2 < x < 0.85 and abs(y - 0.03) < 0.04
    return hull or turret or gun


GAMES = [
    ("com.larkmoor.sniperridge", "Sniper Ridge", (196, 72, 40), (110, 24, 30), crosshair),
    ("com.larkmoor.skywyrm", "Sky Wyrm", (52, 140, 80), (16, 60, 48), wings),
    ("com.larkmoor.longbow", "Longbow", (70, 90, 180), (30, 30, 90), bow),
    ("com.larkmoor.irontracks", "Iron Tracks", (170, 140, 50), (80, 60, 24), tank),
]


def icon(top, bottom, emblem):
    pixels = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            t = j / (SIZE - 1)
            x = (i + 0.5) / SIZE * 2 - 1
            y = 1 - (j + 0.5) / SIZE * 2
            colour = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
            if emblem(x, y):
                colour = [255, 248, 236]
            row.append((*colour, 255))
        pixels.append(row)
    return png(pixels)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    count = max(1, min(len(GAMES), int(sys.argv[2]) if len(sys.argv) > 2 else 3))
    games = GAMES[:count]
    catalogue = json.dumps(
        {
            "Version": 1,
            "PackagesURL": [{"name": g[0]} for g in games],
            "PackagesNAME": [{"name": g[1]} for g in games],
        }
    ).encode()
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for package, _, top, bottom, emblem in games:
            z.writestr(package.split(".")[-1] + ".png", icon(top, bottom, emblem))
    bundle = buf.getvalue()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path.endswith("gamespromotion.JSON"):
                body = catalogue
            elif self.path.endswith("crosspromotionbundle.assetpack"):
                body = bundle
            else:
                self.send_response(404)
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the game quit (or gave up) mid-download: nothing to tell

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[1], "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
