#!/usr/bin/env bash
# Writes the manual page (section 6) from the game's own --help, so the two never disagree.
# usage: make-manpage.sh BINARY VERSION OUT
set -euo pipefail
bin=$1 version=$2 out=$3
help=$("$bin" --help)
{
    printf '.TH EMBERFALL 6 "" "emberfall %s" "Games"\n' "$version"
    printf '.SH NAME\nemberfall \\- shoot down the dragons before they burn the village\n'
    printf '.SH SYNOPSIS\n.B emberfall\n.RI [ options ]\n'
    printf '.SH DESCRIPTION\n'
    printf 'From a fixed spot above a village you look through a sniper rifle. Dragons fly in, hover over\n'
    printf 'the houses and set them alight. Drag to aim, zoom the scope and fire; every third kill sends\n'
    printf 'an attack wave straight at you.\n'
    printf '.SH OPTIONS\n'
    # Option lines are "  --name ARGS   text"; anything else in the help is left out.
    printf '%s\n' "$help" | sed -n 's/^  \(-[^ ]\( \?[^ ]\)*\)  \+\(.*\)$/\1\t\3/p' |
        while IFS=$'\t' read -r opt text; do
            printf '.TP\n.B %s\n%s\n' "$(printf '%s' "$opt" | sed 's/-/\\-/g')" "$text"
        done
    printf '.TP\n.B \\-\\-help\nprint the options and exit\n.TP\n.B \\-\\-version\nprint the version and exit\n'
    printf '.SH FILES\n'
    printf '.TP\n.I $XDG_DATA_HOME/emberfall\nPreferences and the downloaded catalogue cache (default\n'
    printf '.IR ~/.local/share/emberfall ).\n'
    printf '.SH ENVIRONMENT\n.TP\n.B EMBERFALL_SETTINGS\nA settings file to read instead of the shipped one.\n'
} >"$out"
