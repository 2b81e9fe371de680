#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dist/SHA256SUMS as the three build commands leave it, each writing its own downloads in turn
# (tools/update-sums.sh): every download there is listed with its sum, one command's run keeps the
# others' lines, a download written anew gets its new sum, a gone file loses its line.
set -euo pipefail
update=$(cd "$(dirname "$0")/../.." && pwd)/tools/update-sums.sh
dist=$(mktemp -d)
trap 'rm -rf "$dist"' EXIT
cd "$dist"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# The names SHA256SUMS lists, in its order.
listed() { cut -c 67- SHA256SUMS | tr '\n' ' '; }
expect_listed() {
    [ "$(listed)" = "$1" ] || fail "$2: lists '$(listed)', not '$1'"
    sha256sum --quiet -c SHA256SUMS || fail "$2: a listed sum is wrong"
}

mkdir -p windows web/site
echo deb >wingcg_1.0.0_amd64.deb
echo exe >windows/wingcg.exe
echo zip >windows/wingcg-1.0.0-windows-x64.zip
echo page >web/wingcg.html
echo sw >web/site/sw.js
echo index >web/site/index.html

"$update" . wingcg_1.0.0_amd64.deb
expect_listed "wingcg_1.0.0_amd64.deb " "package alone"
"$update" . windows/wingcg.exe windows/wingcg-1.0.0-windows-x64.zip
"$update" . web/wingcg.html web/site/index.html web/site/sw.js
all="web/site/index.html web/site/sw.js web/wingcg.html windows/wingcg-1.0.0-windows-x64.zip"
all="$all windows/wingcg.exe wingcg_1.0.0_amd64.deb "
expect_listed "$all" "all three commands"

# The web build again, with a changed page and one file fewer in its site; the others' lines stay
# as they were, byte for byte.
others=$(grep -v ' web/' SHA256SUMS)
echo "page 2" >web/wingcg.html
rm web/site/sw.js
"$update" . web/wingcg.html web/site/index.html
expect_listed "web/site/index.html web/wingcg.html windows/wingcg-1.0.0-windows-x64.zip \
windows/wingcg.exe wingcg_1.0.0_amd64.deb " "web again"
[ "$(grep -v ' web/' SHA256SUMS)" = "$others" ] || fail "web again: the others' lines changed"

# Another command's download removed: its line goes when any command runs next.
rm windows/wingcg-1.0.0-windows-x64.zip
"$update" . wingcg_1.0.0_amd64.deb
expect_listed "web/site/index.html web/wingcg.html windows/wingcg.exe wingcg_1.0.0_amd64.deb " \
    "zip removed"

# A download that is not there is an error, and the list stays as it was.
before=$(cat SHA256SUMS)
if "$update" . windows/wingcg-9-setup.exe 2>/dev/null; then
    fail "a missing download was accepted"
fi
[ "$(cat SHA256SUMS)" = "$before" ] || fail "a failed update changed SHA256SUMS"

echo "$failures failed"
[ $failures -eq 0 ]
