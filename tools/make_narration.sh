#!/bin/sh
# Speaks a cut-scene's narration into a wave with espeak-ng:
#   make_narration.sh <wave> <text>
# Without espeak-ng nothing is written (the scene then plays silent).
if command -v espeak-ng >/dev/null 2>&1; then
    exec espeak-ng -v en -s 150 -w "$1" "$2"
fi
