#!/usr/bin/env bash
# The CPU a running KorvFull takes under a virtual X server: the program's
# user + system time over a stretch of real time, after it has started.
#   tools/window_cpu.sh <game folder> <width>x<height> <seconds> [switches...]
# e.g. tools/window_cpu.sh build/release/game 1024x768 10 WINDOW
# prints "<cpu seconds> CPU s in <seconds> s (<percent> % of a core)". The
# game folder is copied (linked) into a scratch folder with its own settings.
set -euo pipefail
game=$(cd "$1" && pwd); size=$2; secs=$3; shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -al "$game" "$scratch/game" 2>/dev/null || cp -a "$game" "$scratch/game"
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/user SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    cd "$1/game"; secs=$2; shift 2
    ./KorvFull SKIP "$@" >/dev/null 2>&1 & pid=$!
    sleep 3
    t0=$(awk "{print \$14 + \$15}" /proc/$pid/stat); sleep "$secs"; t1=$(awk "{print \$14 + \$15}" /proc/$pid/stat)
    kill $pid; wait $pid 2>/dev/null || true
    hz=$(getconf CLK_TCK)
    awk -v t=$((t1 - t0)) -v hz=$hz -v s=$secs "BEGIN { printf \"%.2f CPU s in %d s (%.1f %% of a core)\n\", t / hz, s, 100 * t / hz / s }"
' _ "$scratch" "$secs" "$@"
