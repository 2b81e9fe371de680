#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy, with the checks in .clang-tidy, over every source of the project compiled in a
# build tree; the problems it finds are listed, its whole output kept in BUILD_DIR/clang-tidy.log.
#   check_tidy.sh SOURCE_DIR BUILD_DIR RUN_CLANG_TIDY JOBS
# Exits 77 (skipped) when run-clang-tidy is not there.
set -euo pipefail
source_dir=$1
build_dir=$2
run_clang_tidy=$3
jobs=$4
if ! command -v "$run_clang_tidy" >/dev/null 2>&1; then
    echo "skipped: $run_clang_tidy is not installed" >&2
    exit 77
fi
ours="^$source_dir/(calc|platform|art|ui|tools|tests|bench)/"
if ! "$run_clang_tidy" -p "$build_dir" -quiet -j "$jobs" -header-filter="$ours" "$ours" \
    >"$build_dir/clang-tidy.log" 2>&1; then
    grep -E "(warning|error):" "$build_dir/clang-tidy.log" | sort -u >&2 || true
    echo "clang-tidy found problems (full output in $build_dir/clang-tidy.log)" >&2
    exit 1
fi
