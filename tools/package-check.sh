#!/usr/bin/env bash
# Checks the Debian package as a distribution would: unpacked into a staging root, every file where
# the distribution expects it, the desktop entry and AppStream data valid, the binary stripped and
# free of this checkout's paths, and the staged game finding its own data.
set -euo pipefail
build=${1:-build}
deb=$(ls -t "$build"/emberfall_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$root"
for f in usr/bin/emberfall usr/share/emberfall/settings.json usr/share/applications/emberfall.desktop \
         usr/share/metainfo/io.github.emberfall.Emberfall.metainfo.xml usr/share/man/man6/emberfall.6.gz \
         usr/share/doc/emberfall/copyright; do
    [ -f "$root/$f" ] || fail "missing /$f"
done
for size in 16 22 24 32 48 64 128 256 512; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/emberfall.png"
    [ -f "$icon" ] || fail "missing icon ${size}x${size}"
    file "$icon" | grep -q "$size x $size" || fail "icon ${size}x${size} is $(file -b "$icon")"
done
stray=$(cd "$root" && find . -type f | grep -v -E '^\./usr/(bin|share/(emberfall|applications|metainfo|man|doc|icons))/' || true)
[ -z "$stray" ] || fail "files outside the expected folders: $stray"

file "$root/usr/bin/emberfall" | grep -q ', stripped' || fail "the binary is not stripped"
src=$(cd "$(dirname "$0")/.." && pwd)
if grep -q -a -F "$src" "$root/usr/bin/emberfall"; then fail "the binary holds the source path $src"; fi

desktop-file-validate "$root/usr/share/applications/emberfall.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.emberfall.Emberfall.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate failed"
zcat "$root/usr/share/man/man6/emberfall.6.gz" | grep -q -F 'data\-dir' || fail "man page lacks the options"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libopenal libbullet libsqlite3 libcurl fonts-dejavu-core; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done

# The staged game reads the settings shipped beside it, not the checkout's.
data=$(mktemp -d)
strace -f -e trace=openat -o "$data/trace" "$root/usr/bin/emberfall" --headless --seconds 0.5 --offline \
    --data-dir "$data" >"$data/out" 2>&1 || fail "the staged game did not run: $(tail -n 5 "$data/out")"
grep -q -F "$root/usr/share/emberfall/settings.json" "$data/trace" || fail "the staged game did not read its settings"
if grep -q -F "$src/" "$data/trace"; then fail "the staged game opened files of the checkout"; fi
rm -rf "$data"
echo "package-check: $(basename "$deb") is complete ($(dpkg-deb -f "$deb" Installed-Size) KiB installed)"
