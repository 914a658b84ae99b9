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
jobs=$(nproc 2>/dev/null || echo 2)

install_packages() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < tools/debian-packages.txt
    # ccache speeds up rebuilds; it comes along whenever something is installed anyway.
    command -v ccache >/dev/null 2>&1 || [[ ${#missing[@]} -eq 0 ]] || missing+=(ccache)
    [[ ${#missing[@]} -eq 0 ]] && return
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() { # build <dir> <cmake options...>
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

install_packages
case "$mode" in
    run)
        build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cd build/release/game && exec ./KorvFull "${@:2}"
        ;;
    test)
        build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
        (cd build/release && ctest --output-on-failure -j "$jobs")
        build build/asan -DCMAKE_BUILD_TYPE=Debug -DKORV_SANITIZE=ON -DKORV_BENCH=OFF -DCMAKE_CXX_FLAGS=-O1
        (cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
        ;;
    build)
        build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
        ;;
    *)
        echo "usage: tools/build.sh run|test|build" >&2
        exit 2
        ;;
esac
