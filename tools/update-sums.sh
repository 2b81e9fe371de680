#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the SHA-256 sums of the downloads a build command has just written into DIST/SHA256SUMS,
# in the form `sha256sum -c` reads. The lines of the other commands' downloads stay as they are
# while their files are there; a line whose file is gone goes.
#
#   tools/update-sums.sh DIST FILE...    each FILE named relative to DIST
set -euo pipefail
[ $# -ge 2 ] || {
    echo "usage: $0 DIST FILE..." >&2
    exit 2
}
cd "$1"
shift
declare -A written=()
for f in "$@"; do
    [ -f "$f" ] || {
        echo "no such download: $f" >&2
        exit 1
    }
    written[$f]=1
done
{
    if [ -f SHA256SUMS ]; then
        while IFS= read -r line; do
            name=${line:66} # after the 64 hex digits and two characters
            [ -z "${written[$name]:-}" ] && [ -f "$name" ] && printf '%s\n' "$line"
        done <SHA256SUMS
    fi
    sha256sum -- "$@"
} | LC_ALL=C sort -k 2 >SHA256SUMS.new
mv SHA256SUMS.new SHA256SUMS
