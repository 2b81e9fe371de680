#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Windows downloads from the linked program and the staged texts: the stripped
# wingcg.exe in STAGE, the zip file and the setup. The same commit gives the same bytes whenever,
# wherever and by whomever they are built: the program's time stamp, every file time in the zip
# and the setup are the time in DATE_FILE (tools/source-date-epoch.sh), the zip's permissions are
# fixed and its times written in UTC.
#
#   windows/pack.sh DATE_FILE STRIP PROGRAM STAGE ZIP SETUP MAKENSIS [MAKENSIS_OPTIONS...] SCRIPT
# MAKENSIS runs quietly, warnings as errors, with STAGE and OUTFILE defined before the options
# given; the zip file is made with WINGCG_ZIP (zip on the PATH unless set).
set -eu
[ $# -ge 8 ] || {
    echo "usage: $0 DATE_FILE STRIP PROGRAM STAGE ZIP SETUP MAKENSIS [OPTIONS...] SCRIPT" >&2
    exit 2
}
SOURCE_DATE_EPOCH=$(cat "$1")
export SOURCE_DATE_EPOCH
strip=$2 program=$3 stage=$4 zip=$5 setup=$6
shift 6
case $zip in /*) ;; *) zip=$PWD/$zip ;; esac

# binutils writes SOURCE_DATE_EPOCH as the PE time stamp, and the checksum follows from it.
"$strip" --strip-all -o "$stage/wingcg.exe" "$program"

# The archives take the files' times and permissions: a copy gets the fixed ones.
dated=$stage.dated
rm -rf "$dated"
mkdir "$dated"
for f in wingcg.exe LICENSE.txt README.txt; do
    cp "$stage/$f" "$dated/$f"
done
chmod 0755 "$dated/wingcg.exe"
chmod 0644 "$dated/LICENSE.txt" "$dated/README.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$dated"/*

# zip writes local times: UTC on every machine. -X leaves out the owner and the extra time fields.
rm -f "$zip"
(cd "$dated" && TZ=UTC0 "${WINGCG_ZIP:-zip}" -q -X "$zip" wingcg.exe LICENSE.txt README.txt)

makensis=$1
shift
"$makensis" -V2 -WX -DSTAGE="$dated" -DOUTFILE="$setup" "$@"
