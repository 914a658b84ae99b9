#!/bin/sh
# Speaks the German campaign texts (<side>/german/TxtNN.txt) in German for
# the language pack, where the German speech folder finds them:
#   make_german_speech.sh <output folder> <campaigns folder>
# writes <output folder>/Dialogs.GER/<side>/NN/NN_<name>.wav. Without
# espeak-ng the folder stays empty (the German game then speaks English).
set -eu
out=$1
campaigns=$2
here=$(dirname "$0")
rm -rf "$out"
mkdir -p "$out/Dialogs.GER"
if command -v espeak-ng >/dev/null 2>&1; then
    . "$here/speak_lines.sh"
    for texts in "$campaigns"/*/german/Txt[0-9][0-9].txt; do
        [ -f "$texts" ] || continue
        side=$(basename "$(dirname "$(dirname "$texts")")")
        nn=$(basename "$texts" .txt | sed 's/^Txt//')
        speak_lines "$texts" "$out/Dialogs.GER/$side/$nn" "$nn" de
    done
fi
