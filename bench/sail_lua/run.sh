#!/usr/bin/env bash
# Times the Lua versions of the script benchmarks: best of 5 runs, in ms.
cd "$(dirname "$0")"
best() {
    local b=999999
    for _ in 1 2 3 4 5; do
        local t0 t1
        t0=$(date +%s%N); lua5.4 "$@" >/dev/null; t1=$(date +%s%N)
        local ms=$(( (t1 - t0) / 1000 ))
        (( ms < b )) && b=$ms
    done
    printf '%-28s %8.3f ms\n' "$*" "$(echo "$b / 1000" | bc -l)"
}
best -e ''
best counting_loop.lua
best fib27.lua
best list.lua 10000
best list.lua 100000
best concat.lua
