#!/usr/bin/env bash
# Plays the game under Xvfb with scripts and writes a PNG of each screen worth seeing.
set -euo pipefail
# A third argument WxH takes every shot at that window size (default 1280x720).
bin=${1:-build/emberfall}
out=${2:-screenshots}
size=${3:-1280x720}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

# The server picks a free display and names it (a guessed number may be another run's server).
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display") ALSOFT_DRIVERS=null

# The MORE GAMES panels show a catalogue served on 127.0.0.1, never the shipped host.
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/promo-server.py" "$work/promo-port" 3 &
promo=$!
trap 'kill "$xvfb" "$promo" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/promo-port" ] && break
    sleep 0.1
done
[ -s "$work/promo-port" ] || { echo "the catalogue server did not start"; exit 1; }
python3 - "$here/../data/settings.json" "$work/settings.json" "$(cat "$work/promo-port")" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1]))
settings["catalogueBaseUrl"] = "http://127.0.0.1:" + sys.argv[3]
settings["plainHttpToLoopback"] = True
json.dump(settings, open(sys.argv[2], "w"))
PY

# shot NAME DATA-DIR SCRIPT-LINES... -- EXTRA-ARGS...
shot() {
    local name=$1 dir=$2
    shift 2
    local script="$work/$name.jsonl"
    : >"$script"
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        printf '%s\n' "$1" >>"$script"
        shift
    done
    [ "${1:-}" = "--" ] && shift
    echo "== $name"
    timeout 600 "$bin" --data-dir "$work/$dir" --settings "$work/settings.json" --seed 7 --size "$size" \
        --script "$script" "$@" >"$work/$name.log" 2>&1 ||
        { echo "   run failed, see its log:"; tail -n 5 "$work/$name.log"; }
    # A shot named for a moment that never came shows something else: say so.
    grep -h "did not come" "$work/$name.log" | sed 's/^/   /' || true
}

shot menu fresh1 \
    "{\"at\": 2.0, \"screenshot\": \"$out/menu.png\"}" \
    '{"at": 2.5, "press": "shopButton"}' \
    "{\"at\": 4.0, \"screenshot\": \"$out/shop.png\"}" \
    '{"at": 4.5, "quit": true}'
shot story fresh2 \
    '{"at": 1.5, "press": "playButton"}' \
    "{\"at\": 7.0, \"screenshot\": \"$out/story.png\"}" \
    '{"at": 7.5, "quit": true}'
# A second play goes through the short intro; skipping it shows the loading panel.
"$bin" --headless --data-dir "$work/played" --settings "$work/settings.json" --script <(printf '%s\n' '{"at": 1, "press": "playButton"}' '{"at": 2, "quit": true}') >/dev/null 2>&1
shot loading played \
    '{"at": 1.5, "press": "playButton"}' \
    '{"at": 3.0, "press": "skipStory"}' \
    "{\"at\": 5.0, \"screenshot\": \"$out/loading.png\"}" \
    '{"at": 5.5, "quit": true}'
shot match fresh3 \
    "{\"at\": 8.0, \"screenshot\": \"$out/match.png\", \"when\": \"dragonsInView\", \"within\": 60}" \
    '{"at": 10.0, "quit": true}' -- --scene 1
# The scope shot waits for the lens to zoom in most of the way (it eases in frame by frame, slowly
# under a software renderer): at 0.3 s the dragon was a speck and the lower lens a blur of the
# near meadow. Autoplay needs longer than this to hold the shaking reticle steady and fire.
shot scope fresh4 \
    "{\"at\": 5.0, \"screenshot\": \"$out/scope.png\", \"when\": \"scoped\", \"within\": 180, \"after\": 0.9}" \
    "{\"at\": 5.0, \"screenshot\": \"$out/bullet-time.png\", \"when\": \"bulletTime\", \"within\": 240, \"after\": 0.8}" \
    '{"at": 6.0, "quit": true}' -- --scene 1 --autoplay
# The movie begins with the typed help text; some seconds on, its camera has the dragon landing.
shot attack fresh5 \
    "{\"at\": 5.0, \"screenshot\": \"$out/attack-movie.png\", \"when\": \"attackMovie\", \"within\": 400, \"after\": 11.5}" \
    '{"at": 6.0, "quit": true}' -- --scene 1 --autoplay
# Nobody shoots, so the view stays on the village while the first dragon to arrive sets its
# house alight; a few seconds on, the flames stand on the roof and the smoke column has risen.
shot burning fresh7 \
    "{\"at\": 3.0, \"screenshot\": \"$out/burning-house.png\", \"when\": \"houseBurning\", \"within\": 200, \"after\": 4}" \
    '{"at": 4.0, "quit": true}' -- --scene 1
shot revive fresh6 \
    '{"at": 3.0, "press": "fireButton"}' \
    "{\"at\": 4.0, \"screenshot\": \"$out/revive-offer.png\", \"when\": \"reviveOffer\", \"within\": 30, \"after\": 0.5}" \
    '{"at": 8.0, "press": "reviveDeclineButton"}' \
    "{\"at\": 9.0, \"screenshot\": \"$out/game-over.png\", \"when\": \"gameOver\", \"within\": 30}" \
    '{"at": 10.0, "quit": true}' -- --scene 1 --lives 1
# The options page over the menu and over the pause panel, the pad's focus ring on a control.
shot options-menu fresh7 \
    '{"at": 1.5, "press": "optionsButton"}' \
    '{"at": 2.0, "pad": {"button": "dpdown"}}' \
    '{"at": 2.2, "pad": {"button": "dpdown"}}' \
    '{"at": 2.4, "pad": {"button": "dpright"}}' \
    "{\"at\": 3.0, \"screenshot\": \"$out/options-menu.png\"}" \
    '{"at": 3.5, "quit": true}'
shot options-pause fresh8 \
    '{"at": 3.0, "press": "pauseButton"}' \
    '{"at": 3.5, "press": "optionsButton"}' \
    '{"at": 4.0, "pad": {"button": "dpdown"}}' \
    '{"at": 4.2, "pad": {"button": "dpdown"}}' \
    '{"at": 4.4, "pad": {"button": "dpdown"}}' \
    "{\"at\": 5.0, \"screenshot\": \"$out/options-pause.png\"}" \
    '{"at": 5.5, "quit": true}' -- --scene 1
ls -1 "$out"/*.png
