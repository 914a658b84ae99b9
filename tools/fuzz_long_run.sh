#!/usr/bin/env bash
# Long runs of fuzz targets of a libFuzzer build, a few at a time, each on a
# copy of its seed corpus, and a line of figures for each: the executions,
# the wall seconds and the CPU seconds (user and system) of the process.
#
#   tools/fuzz_long_run.sh <build folder> <out folder> <parallel> <target>...
#
# The build is the clang libFuzzer one (README "Tests, fuzzing,
# benchmarks"). Each target runs for at most 10^7 executions or 1800 wall
# seconds (FUZZ_RUNS and FUZZ_SECONDS change them), with its standard output
# and error closed, in a folder of its own under the out folder, where its
# log, its grown corpus and any crash input stay. The figures go to
# <out folder>/figures.txt, a line a target:
#   <target> <executions> <wall s> <CPU s> <exit code>
set -euo pipefail
build=$1 out=$2 parallel=$3
shift 3
runs=${FUZZ_RUNS:-10000000}
seconds=${FUZZ_SECONDS:-1800}
mkdir -p "$out"

load() { cut -d' ' -f1 /proc/loadavg; }

run_one() { # run_one <target> [processor]
    local t=$1 bin corpus dir pin=()
    [[ -n "${2:-}" ]] && pin=(taskset -c "$2")
    bin=$(find "$(realpath "$build")" -type f -name "$t" -perm -u+x | head -1)
    [[ -n "$bin" ]] || { echo "$t: no such target in $build" >&2; return 1; }
    corpus=$(ctest --test-dir "$build" -R "^${t}_corpus\$" -N -V 2>/dev/null | sed -n 's/.*"-runs=0" "\(.*\)"$/\1/p' | head -1)
    dir=$out/$t
    rm -rf "$dir" && mkdir -p "$dir/corpus"
    [[ -n "$corpus" && -d "$corpus" ]] && cp -r "$corpus"/. "$dir/corpus/"
    local code=0 load0
    load0=$(load)
    (cd "$dir" && "${pin[@]}" /usr/bin/time -f "%e %U %S" -o time.txt "$bin" -runs="$runs" -max_total_time="$seconds" \
        -close_fd_mask=3 -print_final_stats=1 corpus > log.txt 2>&1) || code=$?
    local execs wall cpu
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -1)
    read -r wall user sys < <(tail -1 "$dir/time.txt")
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')
    local rate
    rate=$(awk -v e="${execs:-0}" -v w="$wall" 'BEGIN { printf "%.0f", (w > 0 ? e / w : 0) }')
    echo "$t ${execs:-?} $wall $cpu $code $rate $load0/$(load)" | tee -a "$out/figures.txt"
}

if [[ -n "${FUZZ_CPUS:-}" ]]; then
    # One worker a processor, each taking the next target from the list.
    printf '%s\n' "$@" > "$out/queue.txt"
    next() {
        flock "$out/queue.lock" sh -c 'head -1 "$1"; sed -i 1d "$1"' _ "$out/queue.txt"
    }
    for cpu in $FUZZ_CPUS; do
        (while t=$(next) && [[ -n "$t" ]]; do run_one "$t" "$cpu" || true; done) &
    done
    wait
    exit 0
fi

running=0
for t in "$@"; do
    run_one "$t" &
    running=$((running + 1))
    if ((running >= parallel)); then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
