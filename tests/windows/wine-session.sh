#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Wine session the Windows build's tests run in (the CTest fixture wine_session):
#   wine-session.sh start        makes the prefix once and keeps it, sets fonts and DPI, starts
#                                Xvfb on a free display with openbox, and a persistent wineserver
#   wine-session.sh stop         stops all of them, and fails if any of the session's processes stay
#   wine-session.sh run CMD...   runs CMD in the session: on its display, with its wineserver
# WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES, LC_ALL and WINGCG_WINE_SESSION (a folder in the build
# tree) come from CTest (tests/windows/WineTest.cmake); the display chosen at start is written to
# $WINGCG_WINE_SESSION/session.env for the tests that run later.
set -euo pipefail

session=${WINGCG_WINE_SESSION:?WINGCG_WINE_SESSION is not set}
: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LC_ALL=${LC_ALL:-C.UTF-8}
env_file=$session/session.env
log=$session/session.log

# The processes started by this session that still run: every process of Wine's or of the
# session's display (Xvfb, openbox) whose environment names this prefix, except this script and
# what it runs. A shell or test runner that has the prefix set itself is none of these.
session_processes() {
    local pid ancestor name
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        name=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
        [[ ${name##*/} =~ ^(Xvfb|openbox|wine.*)$ ]] || continue
        tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        ancestor=$pid
        while [ "${ancestor:-1}" -gt 1 ] && [ "$ancestor" != $$ ]; do
            ancestor=$(ps -o ppid= -p "$ancestor" | tr -d ' ')
        done
        [ "$ancestor" = $$ ] || echo "$pid"
    done
}

# Waits up to $2 tenths of a second for process $1 to end.
wait_gone() {
    local i
    for ((i = 0; i < $2; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

stop_session() {
    local XVFB_PID='' OPENBOX_PID='' DISPLAY=''
    if [ -f "$env_file" ]; then
        # shellcheck disable=SC1090
        . "$env_file"
    fi
    # Ends every Wine process of the prefix (a program a test left open too) and waits for the
    # server to save the registry and exit.
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k >>"$log" 2>&1 || true
        wineserver -w >>"$log" 2>&1 || true
    fi
    for pid in $OPENBOX_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $OPENBOX_PID $XVFB_PID; do
        wait_gone "$pid" 50 || kill -KILL "$pid" 2>/dev/null || true
    done
    rm -f "$env_file"
}

# Starts Xvfb on the first free display from :70 up. Xvfb takes the display's lock file itself,
# so when another session takes the same number at the same moment, this one moves on. Without
# -noreset the server resets when the readiness probe disconnects, refusing the next client.
start_display() {
    local n i
    for ((n = 70; n < 170; n++)); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        setsid Xvfb ":$n" -screen 0 2560x1600x24 -dpi 96 -nolisten tcp -noreset </dev/null \
            >>"$session/xvfb.log" 2>&1 &
        XVFB_PID=$!
        for ((i = 0; i < 100; i++)); do
            if ! kill -0 "$XVFB_PID" 2>/dev/null; then
                break
            fi
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                DISPLAY=:$n
                return 0
            fi
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null || true
    done
    echo "no free X display from :70 to :169 (see $session/xvfb.log)" >&2
    return 1
}

# Without a window manager, every top-level window takes about two seconds to be destroyed.
start_window_manager() {
    local i
    setsid openbox --sm-disable </dev/null >>"$session/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    for ((i = 0; i < 100; i++)); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
            return 0
        fi
        kill -0 "$OPENBOX_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "openbox did not start (see $session/openbox.log)" >&2
    return 1
}

reg_add() { # reg_add KEY NAME TYPE DATA
    wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >>"$log" 2>&1 || {
        echo "could not set $1\\$2 (see $log)" >&2
        return 1
    }
}

start_session() {
    stop_session # what an interrupted run left behind
    mkdir -p "$session"
    : >"$log"
    local XVFB_PID OPENBOX_PID
    start_display
    export DISPLAY
    printf 'DISPLAY=%s\nXVFB_PID=%s\n' "$DISPLAY" "$XVFB_PID" >"$env_file"
    start_window_manager
    printf 'OPENBOX_PID=%s\n' "$OPENBOX_PID" >>"$env_file"
    # Everything Wine starts is kept away from CTest's output pipes: the services outlive this
    # script, and CTest would wait for them.
    if [ ! -f "$WINEPREFIX/.wingcg-prefix" ]; then
        echo "making the Wine prefix $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        wineboot -i </dev/null >>"$log" 2>&1 || {
            echo "wineboot failed (see $log)" >&2
            return 1
        }
        touch "$WINEPREFIX/.wingcg-prefix"
    fi
    # The labels' font is SimSun (also stored under its Chinese name); AR PL UMing CN stands in
    # for it and reports itself under the name asked for.
    reg_add 'HKCU\Software\Wine\Fonts\Replacements' SimSun REG_SZ 'AR PL UMing CN'
    reg_add 'HKCU\Software\Wine\Fonts\Replacements' '宋体' REG_SZ 'AR PL UMing CN'
    reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 96
    # The DPI is read when the server and its desktop start: restart them with the settings saved.
    # Debian's wineserver script asks for -p0 (end with the last client); -p keeps this one.
    {
        wineserver -w
        setsid wineserver -p </dev/null
        wineboot </dev/null
    } >>"$log" 2>&1
    echo "Wine session on $DISPLAY, prefix $WINEPREFIX"
}

case "${1:-}" in
start)
    # A start that fails half-way leaves nothing running.
    trap stop_session EXIT
    start_session
    trap - EXIT
    ;;
stop)
    stop_session
    left=$(session_processes)
    if [ -n "$left" ]; then
        echo "processes of the Wine session still run:" >&2
        # shellcheck disable=SC2086
        ps -o pid=,args= -p ${left//$'\n'/,} >&2 || true
        exit 1
    fi
    echo "Wine session stopped"
    ;;
run)
    shift
    if [ ! -f "$env_file" ]; then
        echo "no Wine session: the test wine_session_start has not run" >&2
        exit 1
    fi
    # shellcheck disable=SC1090
    . "$env_file"
    export DISPLAY
    exec "$@"
    ;;
*)
    echo "usage: $0 start|stop|run COMMAND..." >&2
    exit 2
    ;;
esac
