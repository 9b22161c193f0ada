#!/usr/bin/env python3
"""Writes the small seed inputs of the fuzz targets into corpus/<target>/seed-*."""
import io, os, sqlite3, struct, tempfile, zipfile, zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)


def sqlite_file(statements, wal=False):
    with tempfile.TemporaryDirectory() as t:
        p = os.path.join(t, "prefs.sqlite")
        db = sqlite3.connect(p)
        db.execute("PRAGMA page_size=512")
        if wal:
            db.execute("PRAGMA journal_mode=WAL")
        db.executescript(statements)
        db.commit()
        if wal:
            db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
        db.close()
        return open(p, "rb").read()


def png(w, h, rgba=True):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    bpp = 4 if rgba else 3
    raw = b"".join(b"\0" + bytes((x * 60 + y * 20) % 256 for x in range(w * bpp)) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6 if rgba else 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def zipped(entries, method=zipfile.ZIP_DEFLATED):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w", method) as z:
        for name, data in entries:
            z.writestr(name, data)
    return b.getvalue()


schema = ("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES('SC',1),('HH',40),('ATM',2),('PG',1);")
put("prefs_file", "store", sqlite_file(schema))
put("prefs_file", "store-wal", sqlite_file(schema, wal=True))
put("prefs_file", "other-table", sqlite_file("CREATE TABLE other(a, b); INSERT INTO other VALUES(1, 'x');"))
put("prefs_file", "text-values", sqlite_file("CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                                             "INSERT INTO prefs VALUES('SC','on'),('HH',1e300),('x',NULL);"))
put("prefs_file", "empty", b"")
put("prefs_file", "not-a-database", b"SQLite format 2\0 this is not our file")

put("asset_bundle", "icons", zipped([("game1.png", png(2, 2)), ("game2.png", png(3, 1, rgba=False))]))
put("asset_bundle", "stored", zipped([("a.png", png(1, 1))], zipfile.ZIP_STORED))
put("asset_bundle", "mixed", zipped([("dir/inner.png", png(1, 1)), ("readme.txt", b"hello"),
                                     ("broken.png", b"\x89PNG\r\n\x1a\nnot really")]))
put("asset_bundle", "empty-zip", zipped([]))

put("script_reader", "menu-to-game", b'{"at": 1.0, "press": "playButton"}\n{"at": 2, "tap": [640, 360]}\n'
    b'{"at": 3, "drag": [[600, 400], [700, 380]], "seconds": 0.5}\n{"at": 4, "key": "back"}\n'
    b'{"at": 5, "app": "pause"}\n{"at": 6, "screenshot": "out.png"}\n{"at": 9.5, "quit": true}\n')
put("script_reader", "bad-line", b'{"at": 1, "press": "fireButton"}\n{"at": -1, "tap": [1, 2]}\n')
put("script_reader", "unordered", b'\n  \n{"at": 7, "app": "focus"}\n{"at": 0, "drag": [[0,0],[1e30,2]]}\n')

put("catalogue", "two-games", b'{"Version": 3, "PackagesURL": [{"name": "com.maker.dragonrun"}, {"name": "com.maker.tanks.hd"}],'
    b' "PackagesNAME": [{"name": "Dragon Run"}, {"name": "Tanks HD"}]}')
put("catalogue", "string-version", b'{"Version": "+12", "PackagesURL": [{"name": "a.b"}, {"url": 1}, {"name": "x.y.z"}],'
    b' "PackagesNAME": [{"name": "short"}]}')
put("catalogue", "bad-version", b'{"Version": 1e3, "PackagesURL": [], "PackagesNAME": []}')
put("catalogue", "not-object", b'[1, 2, {"Version": 1}]')

# escape_url: the device model, a NUL, then the system description.
put("escape_url", "phone", "samsung SM-G991B\0Android OS 13 / API-33 (TP1A.220624.014/G991BXXU5CVLL)".encode())
put("escape_url", "odd-model", "\u00c9lan+ 100% & co?\0/".encode())
put("escape_url", "bytes", bytes(range(1, 256)) + b"\0" + bytes(range(255, 0, -1)))

put("settings_file", "shipped", open(os.path.join(HERE, "..", "..", "data", "settings.json"), "rb").read())
put("settings_file", "local-test", b'{"catalogueBaseUrl": "http://127.0.0.1:8080", "plainHttpToLoopback": true,'
    b' "transferStallSeconds": 2, "transferMaxSeconds": 0.5, "noSuchKey": 1}')
put("settings_file", "wrong-types", b'{"adAppId": 5, "plainHttpToLoopback": "yes", "transferMaxSeconds": 1e999}')
put("settings_file", "not-object", b'["adAppId", {"caBundle": ""}]')
