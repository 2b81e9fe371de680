#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks the Windows zip file: exactly the stripped wingcg.exe, LICENSE.txt and README.txt at its
top level; the program without symbols or debug sections; both texts with CRLF line ends as
Notepad needs them; the README in English and Chinese, with the warning of an unsigned program,
the version and the licence; the program's version information and manifest of that version."""

import argparse
import subprocess
import sys
import zipfile


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--windres", required=True, help="to read the program's resources back")
    parser.add_argument("--version", required=True)
    parser.add_argument("--exe", required=True, help="the stripped wingcg.exe of the build")
    parser.add_argument("zip")
    args = parser.parse_args()

    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with zipfile.ZipFile(args.zip) as archive:
        names = sorted(archive.namelist())
        print("contents:", " ".join(names))
        check(names == ["LICENSE.txt", "README.txt", "wingcg.exe"],
              "the zip holds other files than wingcg.exe, LICENSE.txt and README.txt")
        check(archive.testzip() is None, "a member of the zip is damaged")
        members = {name: archive.read(name) for name in names}

    with open(args.exe, "rb") as f:
        check(members.get("wingcg.exe") == f.read(), "wingcg.exe differs from the stripped build")
    sections = subprocess.run([args.objdump, "-h", args.exe], capture_output=True, text=True,
                              check=True).stdout
    symbols = subprocess.run([args.objdump, "-t", args.exe], capture_output=True, text=True,
                             check=True).stdout
    check(".debug_" not in sections, "wingcg.exe has debug sections")
    check("[  0]" not in symbols, "wingcg.exe has a symbol table")

    # The version as Windows shows it: the numbers in four parts, zeros for the missing ones, and
    # the strings as the project writes it. windres writes the manifest back as quoted lines.
    numbers = (args.version.split(".") + ["0"] * 4)[:4]
    resources = subprocess.run([args.windres, "-i", args.exe, "-O", "rc"], capture_output=True,
                               check=True).stdout.decode("utf-8", errors="replace")
    for needed in (f" FILEVERSION {', '.join(numbers)}\n",
                   f" PRODUCTVERSION {', '.join(numbers)}\n",
                   f'VALUE "FileVersion", "{args.version}"\n',
                   f'VALUE "ProductVersion", "{args.version}"\n',
                   f'name=""wingcg"" version=""{".".join(numbers)}""'):
        check(needed in resources, f"wingcg.exe's resources do not hold {needed.strip()!r}")

    for name in ("LICENSE.txt", "README.txt"):
        data = members.get(name, b"")
        check(data.count(b"\n") > 5 and data.count(b"\n") == data.count(b"\r\n"),
              f"{name} does not have CRLF line ends throughout")

    readme = members.get("README.txt", b"")
    check(readme.startswith(b"\xef\xbb\xbf"), "README.txt has no UTF-8 byte-order mark")
    text = readme.decode("utf-8-sig", errors="replace")
    for needed in ("wingcg " + args.version, f"wingcg-{args.version}-setup.exe",
                   "Windows protected your PC", "More info", "Run anyway",
                   "Windows 已保护你的电脑", "更多信息", "仍要运行", "wingcg.exe", "MIT",
                   "重心计算工具"):
        check(needed in text, f"README.txt does not say {needed!r}")
    check("@" not in text, "README.txt has an unreplaced @...@ placeholder")
    check(b"MIT License" in members.get("LICENSE.txt", b""), "LICENSE.txt is not the MIT licence")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
