#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Installs the Windows setup silently in the Wine session, as a user would run it with /S, and
checks what it leaves: the program, its texts and the uninstaller in
%LOCALAPPDATA%\\Programs\\wingcg, the Start-menu shortcut, and the entry in the installed programs
with the values the Apps settings show. Starts the installed program, waits for its window and
closes it with WM_CLOSE, which must end it with exit code 0. Then uninstalls it as the Apps
settings do, by running the command the entry gives, and checks that nothing is left.

Runs inside the session (tests/windows/wine-session.sh run), which provides WINEPREFIX and
DISPLAY."""

import argparse
import os
import subprocess
import sys
import time

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wingcg"
PUBLISHER = "The wingcg authors"


class Failure(Exception):
    pass


def run(*command, timeout=60, check=True):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                            errors="replace")
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(command)} exited with {result.returncode}: "
                      f"{result.stdout}{result.stderr}")
    return result


def windows_variable(name):
    return run("wine", "cmd", "/c", f"echo %{name}%").stdout.strip()


def unix_path(windows_path):
    return run("winepath", "-u", windows_path).stdout.strip()


def uninstall_entry():
    """The values of the uninstall entry as {name: (type, data)}, or None without the key."""
    result = run("wine", "reg", "query", UNINSTALL_KEY, check=False)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = (parts[1], parts[2] if len(parts) == 3 else "")
    return values


def split_command_line(command):
    """A Windows command line as Apps settings would start it: the program, quoted or not, and
    its arguments."""
    command = command.strip()
    if command.startswith('"'):
        program, _, rest = command[1:].partition('"')
    else:
        program, _, rest = command.partition(" ")
    return program, rest.split()


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.2)
    raise Failure(f"after {seconds} s: {what}")


def visible_windows(title):
    result = run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$", check=False)
    return result.stdout.split()


def check_installed(args, install_dir, windows_dir, shortcut):
    for name in ("wingcg.exe", "LICENSE.txt", "README.txt", "uninstall.exe"):
        if not os.path.isfile(os.path.join(install_dir, name)):
            raise Failure(f"{name} is not installed in {install_dir}")
    with open(os.path.join(install_dir, "wingcg.exe"), "rb") as installed, \
            open(args.exe, "rb") as built:
        if installed.read() != built.read():
            raise Failure("the installed wingcg.exe differs from the built one")
    if not os.path.isfile(shortcut):
        raise Failure(f"no Start-menu shortcut {shortcut}")
    # The link keeps its target's path, in the ANSI and often also in the UTF-16 form.
    target = windows_dir + r"\wingcg.exe"
    with open(shortcut, "rb") as f:
        link = f.read()
    if target.encode("cp1252") not in link and target.encode("utf-16-le") not in link:
        raise Failure(f"the shortcut does not point to {target}")
    print("installed files and shortcut: present")


def check_entry(args, entry, windows_dir):
    if entry is None:
        raise Failure(f"no uninstall entry {UNINSTALL_KEY}")
    for name, value in sorted(entry.items()):
        print(f"  {name} = {value[1]}")
    expected = {
        "DisplayName": ("REG_SZ", "wingcg"),
        "DisplayVersion": ("REG_SZ", args.version),
        "Publisher": ("REG_SZ", PUBLISHER),
        "DisplayIcon": ("REG_SZ", windows_dir + r"\wingcg.exe"),
        "InstallLocation": ("REG_SZ", windows_dir),
        "UninstallString": ("REG_SZ", f'"{windows_dir}\\uninstall.exe"'),
        "QuietUninstallString": ("REG_SZ", f'"{windows_dir}\\uninstall.exe" /S'),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
    }
    for name, value in expected.items():
        if entry.get(name) != value:
            raise Failure(f"{name} is {entry.get(name)}, not {value}")
    kind, size = entry.get("EstimatedSize", (None, "0"))
    program_kib = os.path.getsize(args.exe) // 1024
    if kind != "REG_DWORD" or not program_kib <= int(size, 16) <= program_kib + 1024:
        raise Failure(f"EstimatedSize is {kind} {size}, for a program of {program_kib} KiB")


def start_and_close(windows_dir, title):
    """Starts the installed program, waits for its main window, and closes it as its close
    button does (taskkill without /F posts WM_CLOSE)."""
    program = subprocess.Popen(["wine", windows_dir + r"\wingcg.exe"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    try:
        wait_for(lambda: visible_windows(title), 30, f"no window titled {title!r}")
        print(f"window {title!r} shown")
        run("wine", "taskkill", "/im", "wingcg.exe")
        try:
            status = program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after WM_CLOSE")
        if status != 0:
            raise Failure(f"the program exited with {status} after WM_CLOSE")
        if visible_windows(title):
            raise Failure("the window is still shown after the program ended")
        print("closed with WM_CLOSE, exit code 0")
    finally:
        if program.poll() is None:
            run("wine", "taskkill", "/f", "/im", "wingcg.exe", check=False)
            program.wait(timeout=30)


def uninstaller_running():
    """Whether a copy of the NSIS uninstaller still runs in this prefix: it runs from a copy of
    itself in the temporary folder, so that it can delete the original."""
    prefix = os.environ["WINEPREFIX"]
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read()
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if b"~nsu" in cmdline and f"WINEPREFIX={prefix}".encode() in environ:
            return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--version", required=True)
    parser.add_argument("--exe", required=True, help="the stripped wingcg.exe the setup holds")
    parser.add_argument("--title", required=True, help="the main window's title")
    parser.add_argument("setup")
    args = parser.parse_args()

    windows_dir = windows_variable("LOCALAPPDATA") + r"\Programs\wingcg"
    install_dir = unix_path(windows_dir)
    shortcut = os.path.join(unix_path(windows_variable("APPDATA")),
                            "Microsoft/Windows/Start Menu/Programs/wingcg.lnk")
    # What an interrupted earlier run may have left, so that only this setup can make them.
    if uninstall_entry() is not None or os.path.exists(install_dir) or os.path.exists(shortcut):
        print("removing an earlier installation")
        run("wine", "reg", "delete", UNINSTALL_KEY, "/f", check=False)
        subprocess.run(["rm", "-rf", install_dir, shortcut], check=True)

    result = run("wine", args.setup, "/S", timeout=120, check=False)
    if result.returncode != 0:
        raise Failure(f"setup /S exited with {result.returncode}")
    print(f"installed into {windows_dir}")
    check_installed(args, install_dir, windows_dir, shortcut)
    entry = uninstall_entry()
    check_entry(args, entry, windows_dir)

    start_and_close(windows_dir, args.title)

    program, arguments = split_command_line(entry["QuietUninstallString"][1])
    if split_command_line(entry["UninstallString"][1]) != (program, []):
        raise Failure("UninstallString and QuietUninstallString name different programs")
    result = run("wine", program, *arguments, timeout=60, check=False)
    if result.returncode != 0:
        raise Failure(f"{program} {' '.join(arguments)} exited with {result.returncode}")
    # The uninstaller has handed over to its copy and returned; wait for the copy to finish.
    wait_for(lambda: not os.path.exists(install_dir) and uninstall_entry() is None, 60,
             "the uninstaller has not removed the folder and the entry")
    wait_for(lambda: not uninstaller_running(), 30, "the uninstaller is still running")
    if os.path.exists(shortcut):
        raise Failure("the Start-menu shortcut is left")
    if os.path.exists(install_dir) or uninstall_entry() is not None:
        raise Failure("the folder or the entry came back")
    print("uninstalled: no folder, no shortcut, no entry")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED:", failure)
        sys.exit(1)
