#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One entry point for people and CI:
#   ./build.sh run    installs what building and running need, builds the program alone, starts it
#   ./build.sh test   installs what is missing, then runs the workflows: test (g++: every test,
#                     among them the style checks, the Debian package and the browser edition in
#                     Node and headless Chromium), asan (clang with ASan/UBSan and the fuzzer) and
#                     windows (cross-built, its tests under Wine)
#   ./build.sh package  installs what is missing and builds the Debian package into dist/
#   ./build.sh web    installs what is missing and builds the browser edition into dist/web/: the
#                     single page, the module, and the installable web app in site/
#   ./build.sh windows  installs what is missing, cross-builds the Windows edition and its zip file
#                     and setup into dist/windows/
# The build configurations, and the workflows that configure, build and test each, are the presets
# in CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")"

# Building and running the program.
RUN_PACKAGES=(cmake g++ make qt6-base-dev libxcb1-dev fonts-arphic-uming qt6-translations-l10n)
# Testing it: the frameworks, the second compiler, the style tools, the benchmarks' needs, and the
# locale sources a test makes a decimal-comma locale from.
BUILD_PACKAGES=(clang libclang-rt-14-dev clang-format clang-tidy libgtest-dev libbenchmark-dev
    libxcb-damage0-dev pkg-config qt6-svg-dev locales)
# Building the Debian package from a copy of the sources, and checking it.
PACKAGE_PACKAGES=(build-essential debhelper dpkg-dev lintian)
# The browser edition: the calculation core for WebAssembly with Debian's clang 14 and its wasm32
# libraries, and the page generator.
WEB_PACKAGES=(clang-14 lld-14 llvm-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
    libclang-rt-14-dev-wasm32 python3)
# Testing it: Node's test runner, Chromium and WebKitGTK driven through their WebDriver, and
# Firefox through puppeteer-core, which the build installs with npm (see install_npm).
WEB_TEST_PACKAGES=(nodejs chromium chromium-driver python3-selenium imagemagick firefox-esr
    webkit2gtk-driver)
# The Windows edition: the cross-compiler, GoogleTest's sources, the zip file and the setup, and
# Wine on Xvfb with a window manager for its tests, with the font that stands in for SimSun.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64 googletest nsis zip wine wine64 fonts-wine xvfb
    openbox x11-utils xdotool fonts-arphic-uming python3 procps)
# Driving the real program: X and Wayland servers, two window managers and wmctrl to ask them for a
# window state, input, screenshots, the accessibility bus; the checkers of the installed menu entry,
# metainfo and manual page; and the clock set ahead for the second build of the downloads.
TEST_PACKAGES=(xvfb openbox xdotool x11-utils imagemagick dbus at-spi2-core python3 python3-pyatspi
    python3-gi gir1.2-atspi-2.0 weston qt6-wayland desktop-file-utils appstream mandoc groff-base
    wmctrl xfwm4 faketime)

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

# npm, for the build's copy of puppeteer-core. A Node from elsewhere (NodeSource's) brings its
# own npm, which Debian's npm package conflicts with: that is installed only when none is there.
install_npm() {
    command -v npm >/dev/null || install_missing npm
}

jobs=$(nproc)
# Every core for the presets' builds and tests (the Windows edition's tests still run one at a
# time: its preset says so).
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs

# Each of the three commands below writes downloads into dist/ and their sums into
# dist/SHA256SUMS, keeping the sums of the others' downloads there.

# Builds the Debian package from a copy of the sources into dist/.
build_package() {
    echo "== Debian package =="
    tools/build-package.sh dist
    tools/update-sums.sh dist "$(cd dist && echo wingcg_*.deb)"
}

# Cross-builds the Windows edition (preset windows) and copies the stripped program, the zip file
# and the setup to dist/windows/.
build_windows() {
    echo "== the Windows edition =="
    cmake --preset windows
    cmake --build --preset windows -j "$jobs" --target wingcg_windows_packages
    mkdir -p dist/windows
    local downloads=(build-windows/windows/stage/wingcg.exe
        build-windows/windows/wingcg-*-windows-x64.zip build-windows/windows/wingcg-*-setup.exe)
    cp "${downloads[@]}" dist/windows/
    tools/update-sums.sh dist "${downloads[@]/#*\//windows/}"
    ls -l dist/windows
}

# Builds the browser edition (preset web) and copies the page, its module and the installable
# web app's site to dist/web/.
build_web() {
    echo "== the browser edition =="
    cmake --workflow --preset web
    mkdir -p dist/web
    rm -rf dist/web/site
    cp -r build-web/page/wingcg.html build-web/page/wingcg.mjs build-web/page/site dist/web/
    # shellcheck disable=SC2046 # the site's names hold no spaces
    tools/update-sums.sh dist web/wingcg.html web/wingcg.mjs $(cd dist && find web/site -type f)
    ls -l dist/web/wingcg.html dist/web/wingcg.mjs dist/web/site
}

case "${1:-}" in
run)
    install_missing "${RUN_PACKAGES[@]}"
    cmake --preset app
    cmake --build --preset app -j "$jobs"
    exec ./build-app/ui/wingcg
    ;;
test)
    install_missing "${RUN_PACKAGES[@]}" "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
        "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}" \
        "${WINDOWS_PACKAGES[@]}"
    install_npm
    echo "== the program alone, with no test framework installed or found =="
    cmake --preset app
    cmake --build --preset app -j "$jobs" --target wingcg
    echo "== g++: every test, the style, the Debian package and the browser edition among them =="
    cmake --workflow --preset test
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer build (clang), with the fuzzer =="
    cmake --workflow --preset asan
    echo "== the Windows edition: cross-built, its tests and its setup under Wine =="
    cmake --workflow --preset windows
    ;;
package)
    install_missing "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    build_package
    ;;
web)
    install_missing "${RUN_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
    build_web
    ;;
windows)
    install_missing "${WINDOWS_PACKAGES[@]}"
    build_windows
    ;;
*)
    echo "usage: $0 run|test|package|web|windows" >&2
    exit 2
    ;;
esac
