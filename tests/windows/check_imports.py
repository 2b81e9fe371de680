#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks what a Windows program needs from the system before it can start, from the PE headers
as objdump prints them: a 64-bit (PE32+) Windows GUI program that Windows 7 SP1 will load, which
imports only DLLs of the allow-list, none of the api-ms-win-* sets that only later Windows
resolve, and no function that Windows 7 lacks. Prints every DLL with its functions, then each
problem; exits with 1 if there is one."""

import argparse
import re
import subprocess
import sys


def read_list(path):
    """The names in a list file: one a line, '#' starts a comment."""
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            name = line.split("#", 1)[0].strip()
            if name:
                names.append(name)
    return names


def parse_headers(text):
    """The header fields, the imports as {dll: [function]} in file order, and whether a delay-load
    import table is present."""
    fields = {}
    imports = {}
    delay_imports = False
    dll = None
    for line in text.splitlines():
        m = re.match(r"^(\S+)\s+(\S+)(?:\s+\((.*)\))?$", line)
        if m and dll is None:
            fields.setdefault(m.group(1), (m.group(2), m.group(3)))
        m = re.match(r"^.*file format (\S+)$", line)
        if m:
            fields["format"] = (m.group(1), None)
        m = re.match(r"^Entry d ([0-9a-fA-F]+) ([0-9a-fA-F]+) Delay Import Directory", line)
        if m and int(m.group(2), 16) != 0:
            delay_imports = True
        m = re.match(r"^\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1).lower()
            imports.setdefault(dll, [])
            continue
        if dll is not None:
            m = re.match(r"^\s+[0-9a-fA-F]+\s+(\d+)\s+(\S+)", line)
            if m:
                name = m.group(2)
                imports[dll].append(name if name != "<none>" else "#" + m.group(1))
            elif not line.strip() or not line.startswith("\t"):
                dll = None
    return fields, imports, delay_imports


def problems(fields, imports, delay_imports, allowed, newer):
    found = []
    if fields.get("format", ("",))[0] != "pei-x86-64" or fields.get("Magic", ("", ""))[1] != "PE32+":
        found.append(f"not a 64-bit program: format {fields.get('format')}, magic "
                     f"{fields.get('Magic')}")
    subsystem = fields.get("Subsystem", ("", ""))[1]
    if subsystem != "Windows GUI":
        found.append(f"subsystem is {subsystem or 'missing'}, not Windows GUI")
    try:
        version = (int(fields["MajorSubsystemVersion"][0]), int(fields["MinorSubsystemVersion"][0]))
        if version > (6, 1):
            found.append(f"subsystem version {version[0]}.{version[1]}: Windows 7 (6.1) refuses "
                         "to start it")
    except (KeyError, ValueError):
        found.append("no subsystem version in the headers")
    if delay_imports:
        found.append("delay-loaded imports, which this check cannot list")
    if not imports:
        found.append("no imports found: objdump's output was not understood")
    allowed = {name.lower() for name in allowed}
    newer = set(newer)
    for dll, functions in imports.items():
        if dll.startswith("api-ms-win-") or dll.startswith("ext-ms-"):
            found.append(f"{dll}: an API set, resolved only by later Windows")
        elif dll not in allowed:
            found.append(f"{dll}: not in the allow-list")
        for function in functions:
            if function in newer:
                found.append(f"{dll} {function}: newer than Windows 7")
            elif function.startswith("#"):
                found.append(f"{dll} ordinal {function[1:]}: imported by number, cannot be checked")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    parser.add_argument("--allowed-dlls", required=True)
    parser.add_argument("--newer-functions", required=True)
    parser.add_argument("exe")
    args = parser.parse_args()

    result = subprocess.run([args.objdump, "-p", args.exe], capture_output=True, text=True)
    if result.returncode != 0:
        print(result.stderr, end="", file=sys.stderr)
        return 1
    fields, imports, delay_imports = parse_headers(result.stdout)
    allowed = read_list(args.allowed_dlls)
    for dll, functions in imports.items():
        print(f"{dll}: {' '.join(functions)}")
    unused = sorted(set(name.lower() for name in allowed) - set(imports))
    if unused:
        print(f"allowed but not imported: {' '.join(unused)}")
    found = problems(fields, imports, delay_imports, allowed, read_list(args.newer_functions))
    for problem in found:
        print(f"FAILED: {problem}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
