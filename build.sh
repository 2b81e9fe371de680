#!/usr/bin/env bash
# One entry point for people and CI:
#   ./build.sh run    installs what is missing, builds, and starts wingcg
#   ./build.sh test   installs what is missing, builds twice (plain, and with ASan/UBSan plus the
#                     fuzzer) and runs every test through ctest
set -euo pipefail
cd "$(dirname "$0")"

BUILD_PACKAGES=(cmake g++ make clang libclang-rt-14-dev clang-format libgtest-dev libbenchmark-dev
    qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev libxcb-damage0-dev fonts-arphic-uming
    qt6-translations-l10n pkg-config)
TEST_PACKAGES=(xvfb openbox xdotool x11-utils imagemagick desktop-file-utils dbus at-spi2-core python3
    python3-pyatspi python3-gi gir1.2-atspi-2.0 weston qt6-wayland)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

jobs=$(nproc)

build() { # build DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
run)
    install_missing "${BUILD_PACKAGES[@]}"
    build build -DWINGCG_BENCH=OFF
    exec ./build/ui/wingcg
    ;;
test)
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    echo "== plain build (g++) =="
    build build
    ctest --test-dir build --output-on-failure -j "$jobs"
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer build (clang), with the fuzzer =="
    build build-asan -DCMAKE_CXX_COMPILER=clang++ -DWINGCG_FUZZ=ON -DWINGCG_BENCH=OFF \
        "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
