#!/usr/bin/env bash
# Sets up a Debian machine for the project, builds it and runs it or its tests.
#
#   tools/build.sh run    install what is missing, build, run KorvFull in the game folder
#   tools/build.sh test   install what is missing, build, run every test in a normal
#                         build and in an AddressSanitizer + UBSan build
#   tools/build.sh build  install what is missing and build the normal configuration
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-build}
jobs=${KORV_JOBS:-$(nproc 2>/dev/null || echo 2)}
top=$(pwd)

# ccache keys on the compiler's command line and working directory. Paths below
# the clone are made relative and the working directory is left out of the key
# (debug information maps the clone to "."), so a second clone in another folder
# reuses the objects of the first.
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=true
# The libraries and programs are compiled with a precompiled header: ccache
# takes those compiles only with the sloppiness pch_defines and time_macros.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
prefix_map="-fdebug-prefix-map=$top=. -fmacro-prefix-map=$top=."
# The release build keeps line tables only (-g1): enough for stack traces and
# a debugger's lines, and a third less compile time for the test programs
# than full debug information. The code is the same at every -g level.
release_flags=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
# The test programs' own sources are compiled without optimisation in both
# builds (the libraries they test keep the build's flags): their test bodies
# run once, and optimising them was more than half of their compile time
# (two thirds under the sanitizers).
test_flags=(-DKORV_TEST_OPTIMIZE=-O0)

# Each stage says how long it took, and a failing stage says which one it was.
stage() { # stage <name> <command...>
    local name=$1; shift
    local t0=$SECONDS
    echo "== $name"
    if ! "$@"; then
        echo "== $name FAILED after $((SECONDS - t0)) s" >&2
        exit 1
    fi
    echo "== $name: $((SECONDS - t0)) s"
}

install_packages() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < tools/debian-packages.txt
    [[ ${#missing[@]} -eq 0 ]] && return
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure() { # configure <dir> <cmake options...>
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
compile() { cmake --build "$1" -j "$jobs"; }
# One test more than cores: many tests wait on their child processes, sockets
# and files for part of their time.
test_jobs=${KORV_TEST_JOBS:-$((jobs + 1))}
run_tests() { (cd "$1" && shift && "$@" ctest --output-on-failure -j "$test_jobs"); }

clang_trace() {
    # The sanitizer build is clang's: its simrun must print gcc's trace.
    local map=data/maps/fordmap.txt
    build/release/tools/simrun build/release/rules "$map" > build/release/simrun_gcc.txt
    ASAN_OPTIONS=detect_leaks=1 build/asan/tools/simrun build/asan/rules "$map" > build/asan/simrun_clang.txt
    if ! cmp -s build/release/simrun_gcc.txt build/asan/simrun_clang.txt; then
        echo "simrun traces of gcc and clang differ:" >&2
        diff build/release/simrun_gcc.txt build/asan/simrun_clang.txt | head -5 >&2
        return 1
    fi
    echo "gcc and clang traces agree ($(wc -l < build/asan/simrun_clang.txt) lines)"
}

# The folders whose test programs the sanitizer build runs.
sanitizer_test_folders="platform;core;world;behaviour;script;ai;session;media;multiplayer;installer;tools"

release() { # release [cmake options...]
    stage "configure release" configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo "${release_flags[@]}" "${test_flags[@]}" "$@" \
        "-DCMAKE_CXX_FLAGS=$prefix_map" "-DCMAKE_C_FLAGS=$prefix_map"
    stage "build release" compile build/release
}

stage install install_packages
case "$mode" in
    run)
        release -DKORV_BENCH=ON
        cd build/release/game && exec ./KorvFull "${@:2}"
        ;;
    test)
        # The benchmark programs are built where they are run (the run and
        # build commands), not for the tests.
        release -DKORV_BENCH=OFF
        stage "test release" run_tests build/release
        # The sanitizer build is compiled by clang, so that it also shows
        # that the simulation gives the same trace whatever the compiler.
        # It keeps line tables only (-g1): enough for the reports' stack
        # traces. It builds the test programs of the code that reads outside
        # input (files, archives, videos, the network) and of the simulation;
        # every fuzz corpus and every test of the programs runs in it too. The
        # screens' test programs run in the release build only. Its sample
        # data is made by the release build's data programs (KORV_DATA_TOOLS),
        # which no test runs: it compiles no instrumented copies of them.
        stage "configure asan" configure build/asan -DCMAKE_BUILD_TYPE=Debug -DKORV_SANITIZE=ON -DKORV_BENCH=OFF "${test_flags[@]}" \
            "-DKORV_DATA_TOOLS=$top/build/release" \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            "-DKORV_TEST_FOLDERS=$sanitizer_test_folders" \
            "-DCMAKE_CXX_FLAGS=-O1 -g1 $prefix_map" "-DCMAKE_C_FLAGS=-O1 -g1 $prefix_map" \
            -DCMAKE_CXX_FLAGS_DEBUG= -DCMAKE_C_FLAGS_DEBUG=
        stage "build asan" compile build/asan
        # The simulation must give the same trace whatever the compiler.
        stage "clang simulation trace" clang_trace
        stage "test asan" run_tests build/asan env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            "LSAN_OPTIONS=suppressions=$top/tools/lsan_suppressions.txt"
        echo "== all stages: $SECONDS s"
        ;;
    build)
        release -DKORV_BENCH=ON
        ;;
    *)
        echo "usage: tools/build.sh run|test|build" >&2
        exit 2
        ;;
esac
