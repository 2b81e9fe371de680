#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds downloads a second time, as someone else would build the same commit, and compares them
# byte for byte with the first build's: from a copy of the sources in another folder, with the
# clock a day and an odd second ahead (zip times have a 2-second resolution), another umask,
# locale and time zone. Exits with 77 when a tool it needs is missing.
#
#   tests/repro/rebuild_same.sh package DIR   DIR holds the first build's wingcg_*.deb
#   tests/repro/rebuild_same.sh web DIR       DIR holds wingcg.html, wingcg.mjs and site/
#   tests/repro/rebuild_same.sh windows DIR   DIR holds stage/wingcg.exe, the zip and the setup
set -euo pipefail
[ $# -eq 2 ] || {
    echo "usage: $0 package|web|windows DIR" >&2
    exit 2
}
edition=$1
first=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in faketime cmp; do
    command -v $tool >/dev/null || {
        echo "skipped, not installed: $tool" >&2
        exit 77
    }
done

# The same commit's time as the first build took, since the copy has no git history: the one the
# Windows build wrote down, which stays right when a commit was made since.
if [ -f "$first/source-date-epoch" ]; then
    SOURCE_DATE_EPOCH=$(cat "$first/source-date-epoch")
else
    SOURCE_DATE_EPOCH=$("$source_dir/tools/source-date-epoch.sh")
fi
export SOURCE_DATE_EPOCH

# A deeper folder with a name of another length than the first build's.
work=$(mktemp -d /tmp/wingcg-rebuild-"$edition"-elsewhere.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A locale unlike the usual C or English one: Chinese, made in the work folder from the system's
# locale sources; C.UTF-8 where those are missing.
locale=C.UTF-8
mkdir "$work/locales"
if command -v localedef >/dev/null && [ -e /usr/share/i18n/locales/zh_CN ] &&
    localedef -c -i zh_CN -f UTF-8 "$work/locales/zh_CN.UTF-8" 2>/dev/null; then
    locale=zh_CN.UTF-8
fi

echo "second build: in $work, clock +25 h 1 s, umask 077, locale $locale, TZ=ACST-9:30"

# Runs a command as the other builder: its clock 25 hours and 1 second ahead (file times stay
# as they are on disk: libfaketime would shift them too), umask 077, the locale above and a time
# zone 9.5 hours east.
elsewhere() {
    (
        umask 0077
        export LOCPATH=$work/locales LANG=$locale LC_ALL=$locale LANGUAGE=zh_CN TZ=ACST-9:30
        NO_FAKE_STAT=1 exec faketime -f +90061 "$@"
    )
}

# Copies the sources as the package build does: the tracked files and those not ignored.
copy_sources() {
    mkdir "$work/src"
    (
        cd "$source_dir"
        if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            git ls-files -z --cached --others --exclude-standard |
                xargs -0 tar -cf - -- 2>/dev/null
        else
            tar -cf - --exclude='./build*' --exclude=./dist .
        fi
    ) | tar -xf - -C "$work/src"
}

failed=0
# The second build's downloads that differ are kept here, to be looked into.
kept=$first.second
rm -rf "$kept"
# Compares one download of both builds; says how they differ when they do.
same() {
    local a=$1 b=$2 name=$3
    if [ ! -f "$a" ] || [ ! -f "$b" ]; then
        echo "FAIL $name: made by one build only"
        failed=1
    elif cmp -s "$a" "$b"; then
        echo "same $name ($(stat -c %s "$a") bytes)"
    else
        echo "FAIL $name differs: $(cmp -l "$a" "$b" 2>&1 | wc -l) bytes," \
            "sizes $(stat -c %s "$a") and $(stat -c %s "$b")"
        cmp -l "$a" "$b" 2>&1 | head -n 8 || true
        mkdir -p "$kept/$(dirname "$name")"
        cp "$b" "$kept/$name"
        echo "the second build's $name is kept in $kept"
        failed=1
    fi
}

case $edition in
package)
    command -v dpkg-buildpackage >/dev/null || {
        echo "skipped, not installed: dpkg-buildpackage" >&2
        exit 77
    }
    mkdir "$work/tmp"
    TMPDIR=$work/tmp elsewhere "$source_dir/tools/build-package.sh" "$work/out" \
        >"$work/log" 2>&1 || {
        tail -n 40 "$work/log"
        exit 1
    }
    debs=("$first"/wingcg_*.deb)
    [ -f "${debs[0]}" ] || {
        echo "FAIL no package in $first"
        exit 1
    }
    for deb in "${debs[@]}"; do
        name=$(basename "$deb")
        same "$deb" "$work/out/$name" "$name"
        if ! cmp -s "$deb" "$work/out/$name" && [ -f "$work/out/$name" ]; then
            diff -u <(dpkg-deb -I "$deb"; dpkg-deb -c "$deb") \
                <(dpkg-deb -I "$work/out/$name"; dpkg-deb -c "$work/out/$name") | head -n 60 || true
        fi
    done
    ;;
web)
    copy_sources
    (cd "$work/src" && elsewhere cmake --preset web &&
        elsewhere cmake --build --preset web --parallel "$(nproc)") >"$work/log" 2>&1 || {
        tail -n 40 "$work/log"
        exit 1
    }
    second=$work/src/build-web/page
    if ! diff <(cd "$first" && find wingcg.html wingcg.mjs site -type f | sort) \
        <(cd "$second" && find wingcg.html wingcg.mjs site -type f | sort); then
        echo "FAIL the two builds made different files"
        failed=1
    fi
    while IFS= read -r f; do
        same "$first/$f" "$second/$f" "$f"
    done < <(cd "$first" && find wingcg.html wingcg.mjs site -type f | sort)
    ;;
windows)
    copy_sources
    (cd "$work/src" && elsewhere cmake --preset windows &&
        elsewhere cmake --build --preset windows --parallel "$(nproc)" \
            --target wingcg_windows_packages) \
        >"$work/log" 2>&1 || {
        tail -n 40 "$work/log"
        exit 1
    }
    second=$work/src/build-windows/windows
    same "$first/stage/wingcg.exe" "$second/stage/wingcg.exe" wingcg.exe
    # The first build's folder may still hold the packages of an earlier version.
    for f in "$second"/wingcg-*-windows-x64.zip "$second"/wingcg-*-setup.exe; do
        same "$first/$(basename "$f")" "$f" "$(basename "$f")"
    done
    ;;
*)
    echo "unknown edition: $edition" >&2
    exit 2
    ;;
esac
exit $failed
