#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command as a client of a private, headless Wayland compositor and returns its exit code:
#   with-weston.sh [WESTON OPTION...] -- COMMAND [ARG...]
# The command gets WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland, and no X display. Exits with 77
# (a skipped test) when weston or the toolkit's Wayland plugin is not installed.
set -eu

options=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options="$options $1"
    shift
done
[ $# -gt 0 ] && shift

if ! command -v weston >/dev/null 2>&1; then
    echo "skipped: weston is not installed" >&2
    exit 77
fi
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "skipped: the toolkit's Wayland plugin (qt6-wayland) is not installed" >&2
    exit 77
fi

runtime=$(mktemp -d /tmp/wingcg-wayland.XXXXXX)
chmod 700 "$runtime"
socket=wingcg-test
weston_pid=
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT INT TERM

# shellcheck disable=SC2086 # the options are separate words
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=$socket --idle-time=0 \
    $options >"$runtime/weston.log" 2>&1 &
weston_pid=$!
tries=0
until [ -S "$runtime/$socket" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "weston did not start:" >&2
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    sleep 0.05
done

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" ||
    status=$?
exit $status
