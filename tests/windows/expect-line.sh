#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# expect-line.sh LINE COMMAND...: runs COMMAND and passes when it exits with 0 and one line of its
# standard output is LINE (a Windows program's CR before the line end does not count). CTest's
# PASS_REGULAR_EXPRESSION would ignore the exit code.
set -uo pipefail
expected=$1
shift
output=$("$@")
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
    echo "FAILED: $1 exited with $status" >&2
    exit 1
fi
if ! printf '%s\n' "$output" | tr -d '\r' | grep -qxF -- "$expected"; then
    echo "FAILED: no line \"$expected\"" >&2
    exit 1
fi
