#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a copy of the sources, so that the checkout stays clean, and
# leaves wingcg_<version>_<arch>.deb with its .buildinfo and .changes in OUTDIR (replacing any
# built before). Exits with 77 when dpkg-buildpackage is not installed.
#
#   tools/build-package.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || {
    echo "usage: $0 OUTDIR" >&2
    exit 2
}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
if ! command -v dpkg-buildpackage >/dev/null; then
    echo "skipped, not installed: dpkg-buildpackage (dpkg-dev, debhelper)" >&2
    exit 77
fi

# Debian's tools take the package's file times from SOURCE_DATE_EPOCH: the last commit's time, as
# in the other downloads (the copy has no git history to take it from).
SOURCE_DATE_EPOCH=$("$source_dir/tools/source-date-epoch.sh")
export SOURCE_DATE_EPOCH
work=$(mktemp -d "${TMPDIR:-/tmp}/wingcg-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/wingcg"
cd "$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 tar -cf - -- 2>/dev/null | tar -xf - -C "$work/wingcg"
else
    tar -cf - --exclude='./build*' --exclude=./dist . | tar -xf - -C "$work/wingcg"
fi
(cd "$work/wingcg" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b)
rm -f "$out"/wingcg_*.deb "$out"/wingcg_*.buildinfo "$out"/wingcg_*.changes
mv "$work"/wingcg_*.deb "$work"/wingcg_*.buildinfo "$work"/wingcg_*.changes "$out"/
ls "$out"/wingcg_*.deb
