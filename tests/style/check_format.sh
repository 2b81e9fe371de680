#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The style check of the C++ sources: every one as clang-format would write it.
#   check_format.sh SOURCE_DIR CLANG_FORMAT
# Exits 77 (skipped) when clang-format is not there.
set -euo pipefail
source_dir=$1
clang_format=$2
if ! command -v "$clang_format" >/dev/null 2>&1; then
    echo "skipped: $clang_format is not installed" >&2
    exit 77
fi
cd "$source_dir"
# The project's own sources, wherever the checkout came from.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 "$clang_format" --dry-run --Werror
else
    find calc platform art ui tools tests bench web \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 "$clang_format" --dry-run --Werror
fi
