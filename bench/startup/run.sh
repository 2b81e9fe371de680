#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up latency and peak memory of wingcg against the toolkit's floor, on a private Xvfb with
# openbox as the window manager. Each run times exec to the first paint of the program's window
# (wingcg_firstpaint), then closes the window as the window manager would. Runs are interleaved so
# that drift in the machine's load touches every program alike; one untimed round warms the caches.
# Three floors run beside the tools: a bare window, the same with one label (what the ratios are
# against), and the tool's window built of stock widgets (wingcg_floor --parts), which is what the
# window's own parts cost the toolkit.
#
#   bench/startup/run.sh [-n RUNS] [-d DPI[,DPI...]] [-f] [-b BIN_DIR] [TOOL...]
#
#   RUNS     timed runs of each program (default 10)
#   DPI      screen density announced to every program as Xft.dpi, as desktops do for scaling
#            (default 96; 120, 144 and 192 are 125, 150 and 200 %); several, comma-separated,
#            are measured one after the other and summed up at the end (-d 96,192,500,960)
#   -f       force the density with QT_FONT_DPI instead, as a user may (Xft.dpi stays 96)
#   BIN_DIR  where wingcg_floor and wingcg_firstpaint are (default build/bench/startup)
#   TOOL     the programs to measure (default build/ui/wingcg), e.g. two builds to compare; each
#            is skipped with a note when missing
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
runs=10
dpi_list=96
forced=
bin_dir=$root/build/bench/startup
while getopts "n:d:fb:h" opt; do
    case $opt in
    n) runs=$OPTARG ;;
    d) dpi_list=$OPTARG ;;
    f) forced=1 ;;
    b) bin_dir=$OPTARG ;;
    *)
        sed -n '8,18p' "$0" >&2
        exit 2
        ;;
    esac
done
shift $((OPTIND - 1))
tools=("$@")
[ ${#tools[@]} -gt 0 ] || tools=("$root/build/ui/wingcg")

if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "run.sh: RUNS must be a positive number" >&2
    exit 2
fi
IFS=, read -r -a dpis <<<"$dpi_list"
for dpi in "${dpis[@]}"; do
    if ! [[ $dpi =~ ^[1-9][0-9]*$ ]]; then
        echo "run.sh: each DPI must be a positive number" >&2
        exit 2
    fi
done
floor=$bin_dir/wingcg_floor
firstpaint=$bin_dir/wingcg_firstpaint
for f in "$floor" "$firstpaint"; do
    if [ ! -x "$f" ]; then
        echo "run.sh: $f not found; build the wingcg_floor and wingcg_firstpaint targets" >&2
        exit 2
    fi
done
for f in Xvfb openbox xprop; do
    command -v "$f" >/dev/null || {
        echo "run.sh: $f is not installed (Debian packages xvfb, openbox, x11-utils)" >&2
        exit 2
    }
done

work=$(mktemp -d /tmp/wingcg-startup.XXXXXX)
xvfb_pid=
wm_pid=
cleanup() {
    local pid
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd picks a free display and writes its number once the server accepts clients;
# -noreset keeps root properties when the last client leaves.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "run.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it has claimed the screen.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
done
if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "run.sh: openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

# Programs read the density from the root window's resources when they start; the toolkit takes
# Xft.dpi only with a tab after the colon. The server keeps the property across clients (-noreset).
announce_dpi() { # announce_dpi DPI
    local resources
    printf -v resources 'Xft.dpi:\t%s\n' "$1"
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$resources"
    if ! xprop -root RESOURCE_MANAGER | grep -qF "Xft.dpi:\\t$1\\n"; then
        echo "run.sh: could not set Xft.dpi on the root window" >&2
        exit 1
    fi
}

# The same environment for every program.
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_FONT_DPI QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

names=("floor --empty" "floor, one label" "floor --parts")
programs=("$floor --empty" "$floor" "$floor --parts")
for tool in "${tools[@]}"; do
    if [ -x "$tool" ]; then
        names+=("$(basename "$(dirname "$(dirname "$tool")")")/$(basename "$tool")")
        programs+=("$tool")
    else
        echo "run.sh: $tool not found; left out" >&2
    fi
done

command_line() { # command_line INDEX: sets cmd
    read -r -a cmd <<<"${programs[$1]}"
}

failures=0
measure() { # measure TAG INDEX [record]
    local out rc cmd
    command_line "$2"
    set +e
    out=$("$firstpaint" --timeout 60000 -- "${cmd[@]}" 2>>"$work/programs.log")
    rc=$?
    set -e
    if [ $rc -ne 0 ]; then
        echo "run.sh: ${names[$2]} at $1 dpi: wingcg_firstpaint exit code $rc" >&2
        failures=$((failures + 1))
        return
    fi
    case $out in
    *"exit_status=0 "*) ;;
    *) echo "run.sh: ${names[$2]} at $1 dpi: $out" >&2 ;;
    esac
    [ "${3:-}" = record ] || return 0
    echo "$out" | sed -n 's/.*first_paint_ms=\([0-9.]*\).*/\1/p' >>"$work/ms.$1.$2"
    echo "$out" | sed -n 's/.*peak_rss_kib=\([0-9]*\).*/\1/p' >>"$work/kib.$1.$2"
}

median() { # median FILE
    sort -n "$1" | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print 0; exit }
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

if [ -n "$forced" ]; then
    announce_dpi 96
    how="QT_FONT_DPI"
else
    how="Xft.dpi"
fi
for dpi in "${dpis[@]}"; do
    if [ -n "$forced" ]; then
        export QT_FONT_DPI=$dpi
    else
        announce_dpi "$dpi"
    fi
    for i in "${!names[@]}"; do
        measure "$dpi" "$i"
    done
    for _ in $(seq "$runs"); do
        for i in "${!names[@]}"; do
            measure "$dpi" "$i" record
        done
    done

    echo "Start-up on Xvfb $DISPLAY with openbox at $how $dpi: exec to first paint, and peak RSS;"
    echo "medians of $runs interleaved runs, ratios against the floor with one label."
    printf '%-20s %10s %7s %13s %7s %5s\n' program "paint ms" ratio "peak MiB" ratio runs
    base_ms=$(median "$work/ms.$dpi.1" 2>/dev/null || echo 0)
    base_kib=$(median "$work/kib.$dpi.1" 2>/dev/null || echo 0)
    for i in "${!names[@]}"; do
        if [ ! -s "$work/ms.$dpi.$i" ]; then
            printf '%-20s %10s\n' "${names[$i]}" "no data"
            continue
        fi
        ms=$(median "$work/ms.$dpi.$i")
        kib=$(median "$work/kib.$dpi.$i")
        awk -v name="${names[$i]}" -v ms="$ms" -v kib="$kib" -v bms="$base_ms" \
            -v bkib="$base_kib" -v n="$(wc -l <"$work/ms.$dpi.$i")" 'BEGIN {
                printf "%-20s %10.1f %7s %13.1f %7s %5d\n", name, ms,
                    (bms > 0 ? sprintf("%.2f", ms / bms) : "-"), kib / 1024,
                    (bkib > 0 ? sprintf("%.2f", kib / bkib) : "-"), n }'
    done
    echo
done

# Past the largest screen the window stops growing, and so should its start-up: one line per
# program across the densities.
if [ ${#dpis[@]} -gt 1 ]; then
    echo "Median paint ms by $how:"
    printf '%-20s' program
    for dpi in "${dpis[@]}"; do printf ' %9s' "$dpi"; done
    echo
    for i in "${!names[@]}"; do
        printf '%-20s' "${names[$i]}"
        for dpi in "${dpis[@]}"; do
            if [ -s "$work/ms.$dpi.$i" ]; then
                printf ' %9.1f' "$(median "$work/ms.$dpi.$i")"
            else
                printf ' %9s' "-"
            fi
        done
        echo
    done
fi

if [ "$failures" -gt 0 ]; then
    echo "run.sh: $failures runs failed; the programs' output is below" >&2
    tail -n 40 "$work/programs.log" >&2
    exit 1
fi
