#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the time every download carries (file times in the zip, the setup and the Debian package,
# the Windows program's time stamp), in seconds since 1970, so that the same commit gives the same
# bytes whenever and wherever it is built: SOURCE_DATE_EPOCH when it is set, else the time of the
# last commit, else (sources without their git history) the date of debian/changelog's last entry.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    epoch=$SOURCE_DATE_EPOCH
elif [ "$(git -c safe.directory="$src" -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]
then
    epoch=$(git -c safe.directory="$src" -C "$src" log -1 --format=%ct)
else
    epoch=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$src/debian/changelog" | head -n 1)" +%s)
fi
case $epoch in
'' | *[!0-9]*)
    echo "not a time in seconds since 1970: '$epoch'" >&2
    exit 1
    ;;
esac
echo "$epoch"
