#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Windows setup, run silently in the Wine session as a user or a deployment tool runs it
with /S. Each case starts from a prefix without wingcg and checks what the setup and the
uninstaller leave behind:

- installing: the program, its texts and the uninstaller in %LOCALAPPDATA%\\Programs\\wingcg, the
  Start-menu shortcut and the entry in the installed programs with the values the Apps settings
  show; the installed program starts and ends with exit code 0 on WM_CLOSE; the command the entry
  gives uninstalls it all;
- over a running wingcg.exe the setup fails and changes nothing, and succeeds once it is closed;
- a setup that cannot make its folder or write a file fails and leaves no entry and no shortcut;
- with the program running, the uninstaller fails and removes nothing;
- a /D= folder that holds other files gets a wingcg folder of its own, the uninstaller removes
  only the files the setup wrote, and the size in the entry is that of those files.

Every case runs, and the failures are listed at the end. Runs inside the session
(tests/windows/wine-session.sh run), which provides WINEPREFIX and DISPLAY."""

import argparse
import contextlib
import hashlib
import os
import shutil
import subprocess
import sys

from waiting import wait_for

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wingcg"
PUBLISHER = "The wingcg authors"
INSTALLED_FILES = ("wingcg.exe", "LICENSE.txt", "README.txt", "uninstall.exe")


class Failure(AssertionError):
    """A case's check failed; a wait that gives up is one too."""


def require(condition, message):
    if not condition:
        raise Failure(message)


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


def set_display_version(version):
    """Makes the entry name another version, so that a later setup's rewrite shows."""
    run("wine", "reg", "add", UNINSTALL_KEY, "/v", "DisplayVersion", "/t", "REG_SZ", "/d",
        version, "/f")


def split_command_line(command):
    """A Windows command line as Apps settings would start it: the program, quoted or not, and
    its arguments; the uninstaller's _?= takes the rest of the line, spaces and all."""
    command = command.strip()
    if command.startswith('"'):
        program, _, rest = command[1:].partition('"')
    else:
        program, _, rest = command.partition(" ")
    rest, marker, folder = rest.partition("_?=")
    return program, rest.split() + ([marker + folder] if marker else [])


def visible_windows(title):
    result = run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$", check=False)
    return result.stdout.split()


def uninstaller_running():
    """Whether an uninstaller still runs in this prefix: the one in the install folder, or the
    copy of it in the temporary folder (~nsu*.tmp) that does the work, so that the original can
    be deleted."""
    prefix = os.environ["WINEPREFIX"]
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read().lower()
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if (b"~nsu" in cmdline or b"uninstall.exe" in cmdline) \
                and f"WINEPREFIX={prefix}".encode() in environ:
            return True
    return False


def changes(before, after):
    """What differs between two Prefix.state() results, for a message."""
    found = []
    for part in ("files", "entry"):
        old, new = before[part] or {}, after[part] or {}
        if before[part] is not None and after[part] is None:
            found.append(f"{part}: all gone")
            continue
        for name in sorted(set(old) | set(new)):
            if old.get(name) != new.get(name):
                found.append(f"{part}: {name} " + ("removed" if name not in new else
                                                   "added" if name not in old else "changed"))
    if before["shortcut"] != after["shortcut"]:
        found.append("the shortcut " + ("removed" if after["shortcut"] is None else "changed"))
    return "; ".join(found)


def file_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Prefix:
    """The paths the setup uses in the session's prefix, and the ways to run it."""

    def __init__(self, args):
        self.args = args
        self.stage = os.path.dirname(os.path.abspath(args.exe))
        self.windows_dir = windows_variable("LOCALAPPDATA") + r"\Programs\wingcg"
        self.install_dir = unix_path(self.windows_dir)
        self.shortcut = os.path.join(unix_path(windows_variable("APPDATA")),
                                     "Microsoft/Windows/Start Menu/Programs/wingcg.lnk")
        # Folders a user might pass with /D=, on drive C: of the prefix.
        self.scratch_windows = r"C:\wingcg-tests"
        self.scratch = unix_path(self.scratch_windows)

    def reset(self):
        """Removes what an earlier case or an interrupted run left, so that only the setup of
        this case can make it."""
        wait_for(lambda: not uninstaller_running(), 120, "an earlier uninstaller to end")
        run("wine", "reg", "delete", UNINSTALL_KEY, "/f", check=False)
        for path in (self.install_dir, self.shortcut, self.scratch):
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            elif os.path.lexists(path):
                os.remove(path)
        os.makedirs(self.scratch)

    def setup(self, *arguments):
        """Runs the setup with /S and the arguments given; returns its exit code."""
        return run("wine", self.args.setup, "/S", *arguments, timeout=120, check=False).returncode

    def install(self, *arguments):
        code = self.setup(*arguments)
        require(code == 0, f"setup /S {' '.join(arguments)} exited with {code}")

    def uninstall(self, command):
        """Runs an uninstall command line, waits until no uninstaller runs any more and returns
        the command's exit code."""
        program, arguments = split_command_line(command)
        code = run("wine", program, *arguments, timeout=60, check=False).returncode
        wait_for(lambda: not uninstaller_running(), 120, "the uninstaller to end")
        return code

    def state(self, folder):
        """Everything the setup and the uninstaller may change: the files in the folder with
        their contents and times, the entry and the shortcut."""
        files = {}
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                path = os.path.join(folder, name)
                if os.path.isfile(path):
                    files[name] = (file_digest(path), os.stat(path).st_mtime_ns)
                else:
                    files[name] = "folder"
        shortcut = file_digest(self.shortcut) if os.path.isfile(self.shortcut) else None
        return {"files": files, "entry": uninstall_entry(), "shortcut": shortcut}

    def check_installed(self, windows_dir):
        install_dir = unix_path(windows_dir)
        for name in INSTALLED_FILES:
            require(os.path.isfile(os.path.join(install_dir, name)),
                    f"{name} is not installed in {install_dir}")
        for name in ("wingcg.exe", "LICENSE.txt", "README.txt"):
            require(file_digest(os.path.join(install_dir, name)) ==
                    file_digest(os.path.join(self.stage, name)),
                    f"the installed {name} differs from the built one")
        require(os.path.isfile(self.shortcut), f"no Start-menu shortcut {self.shortcut}")
        # The link keeps its target's path, in the ANSI and often also in the UTF-16 form.
        target = windows_dir + r"\wingcg.exe"
        with open(self.shortcut, "rb") as f:
            link = f.read()
        require(target.encode("cp1252") in link or target.encode("utf-16-le") in link,
                f"the shortcut does not point to {target}")

    def check_entry(self, windows_dir):
        """Checks the entry of an installation in windows_dir and returns it."""
        entry = uninstall_entry()
        require(entry is not None, f"no uninstall entry {UNINSTALL_KEY}")
        for name, value in sorted(entry.items()):
            print(f"  {name} = {value[1]}")
        # The installed files alone, in KiB rounded up, whatever else the folder holds.
        install_dir = unix_path(windows_dir)
        size = sum(os.path.getsize(os.path.join(install_dir, name)) for name in INSTALLED_FILES)
        expected_size = ("REG_DWORD", hex((size + 1023) // 1024))
        require(entry.get("EstimatedSize") == expected_size,
                f"EstimatedSize is {entry.get('EstimatedSize')}, not {expected_size} for the "
                f"{size} bytes installed")
        expected = {
            "DisplayName": ("REG_SZ", "wingcg"),
            "DisplayVersion": ("REG_SZ", self.args.version),
            "Publisher": ("REG_SZ", PUBLISHER),
            "DisplayIcon": ("REG_SZ", windows_dir + r"\wingcg.exe"),
            "InstallLocation": ("REG_SZ", windows_dir),
            "UninstallString": ("REG_SZ", f'"{windows_dir}\\uninstall.exe" _?={windows_dir}'),
            "QuietUninstallString": ("REG_SZ",
                                     f'"{windows_dir}\\uninstall.exe" /S _?={windows_dir}'),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        }
        for name, value in expected.items():
            require(entry.get(name) == value, f"{name} is {entry.get(name)}, not {value}")
        return entry

    def check_uninstalled(self, install_dir):
        require(not os.path.exists(install_dir), f"{install_dir} is left")
        require(not os.path.lexists(self.shortcut), "the Start-menu shortcut is left")
        require(uninstall_entry() is None, "the uninstall entry is left")

    @contextlib.contextmanager
    def running(self, windows_dir):
        """The installed program, running with its window shown for the time of the block."""
        program = subprocess.Popen(["wine", windows_dir + r"\wingcg.exe"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(lambda: visible_windows(self.args.title), 90,
                     f"a window titled {self.args.title!r}")
            yield program
        finally:
            if program.poll() is None:
                run("wine", "taskkill", "/im", "wingcg.exe", check=False)
                try:
                    program.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    run("wine", "taskkill", "/f", "/im", "wingcg.exe", check=False)
                    program.wait(timeout=30)


def install_start_uninstall(p):
    p.install()
    p.check_installed(p.windows_dir)
    entry = p.check_entry(p.windows_dir)
    print("installed: files, shortcut and entry")

    # Closed as its close button does (taskkill without /F posts WM_CLOSE).
    with p.running(p.windows_dir) as program:
        run("wine", "taskkill", "/im", "wingcg.exe")
        try:
            status = program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after WM_CLOSE")
        require(status == 0, f"the program exited with {status} after WM_CLOSE")
        require(not visible_windows(p.args.title), "the window is still shown after the end")
    print("started, and closed with WM_CLOSE with exit code 0")

    program, arguments = split_command_line(entry["UninstallString"][1])
    require(split_command_line(entry["QuietUninstallString"][1]) ==
            (program, ["/S", *arguments]),
            "UninstallString and QuietUninstallString differ in more than /S")
    code = p.uninstall(entry["QuietUninstallString"][1])
    require(code == 0, f"the uninstall command exited with {code}")
    wait_for(lambda: not os.path.exists(p.install_dir) and uninstall_entry() is None, 120,
             "the uninstaller to remove the folder and the entry")
    p.check_uninstalled(p.install_dir)
    print("uninstalled: no folder, no shortcut, no entry")


def setup_over_running_program(p):
    p.install()
    set_display_version("0.9")
    readme = os.path.join(p.install_dir, "README.txt")
    with open(readme, "w") as f:
        f.write("the README of an earlier version\n")
    with p.running(p.windows_dir):
        before = p.state(p.install_dir)
        code = p.setup()
        after = p.state(p.install_dir)
        require(after == before,
                f"setup /S over the running program changed {changes(before, after)}")
        require(code != 0, "setup /S over the running program exited with 0")
    print(f"over the running program: exit code {code}, nothing changed")
    p.install()
    p.check_installed(p.windows_dir)
    p.check_entry(p.windows_dir)
    print("after the program closed: installed")


def failed_writes(p):
    def unwritable_folder():
        # Wine maps a drive to /, and not even root may make a folder in /proc.
        proc = run("winepath", "-w", "/proc").stdout.strip()
        return [rf"/D={proc}\wingcg"], "/proc/wingcg"

    def blocked_shortcut():
        os.makedirs(os.path.join(p.shortcut, "taken"))
        return [], p.install_dir

    # A first installation that fails takes back what it wrote. Every row runs.
    faults = []
    for what, prepare in (("an install folder it cannot make", unwritable_folder),
                          ("a Start-menu shortcut it cannot write", blocked_shortcut)):
        p.reset()
        arguments, folder = prepare()
        code = p.setup(*arguments)
        left = [name for name, there in (
            ("the uninstall entry", uninstall_entry() is not None),
            ("the shortcut", os.path.isfile(p.shortcut)),
            *((path, os.path.exists(path)) for path in dict.fromkeys((folder, p.install_dir))))
            if there]
        if code == 0 or left:
            faults.append(f"setup /S with {what} exited with {code} and left "
                          f"{', '.join(left) or 'nothing'}")
        else:
            print(f"with {what}: exit code {code}, no entry, no shortcut, no folder")
    require(not faults, "; ".join(faults))


def failed_update(p):
    """An update that cannot write a file fails and keeps the entry of the installation it
    found, for its uninstaller."""
    p.install()
    set_display_version("0.9")
    readme = os.path.join(p.install_dir, "README.txt")
    os.remove(readme)
    os.makedirs(os.path.join(readme, "taken"))
    code = p.setup()
    require(code != 0, "setup /S that cannot write README.txt exited with 0")
    entry = uninstall_entry()
    require(entry is not None and entry.get("DisplayVersion") == ("REG_SZ", "0.9"),
            f"a failed update rewrote the entry: {entry}")
    print(f"with a file it cannot write: exit code {code}, the earlier entry kept")


def uninstall_while_running(p):
    p.install()
    entry = uninstall_entry()
    with p.running(p.windows_dir):
        before = p.state(p.install_dir)
        # The command the entry gives, and the uninstaller started on its own (which hands over
        # to its copy at once, so only the copy can refuse).
        code = p.uninstall(entry["QuietUninstallString"][1])
        after = p.state(p.install_dir)
        require(after == before, f"the uninstall command changed {changes(before, after)}")
        require(code != 0, "the uninstall command exited with 0 while the program runs")
        print(f"the uninstall command: exit code {code}, nothing removed")
        p.uninstall(rf'"{p.windows_dir}\uninstall.exe" /S')
        after = p.state(p.install_dir)
        require(after == before, f"uninstall.exe /S changed {changes(before, after)}")
        print("uninstall.exe /S: nothing removed")
    code = p.uninstall(entry["QuietUninstallString"][1])
    require(code == 0, f"the uninstall command exited with {code} after the program closed")
    p.check_uninstalled(p.install_dir)
    print("after the program closed: uninstalled")


def own_folder(p):
    # A /D= folder the user keeps files in, one of them named as one the setup writes.
    tools = os.path.join(p.scratch, "tools")
    os.makedirs(tools)
    user_files = {"README.txt": b"the user's own notes\r\n", "plan.txt": b"wing 2\r\n"}
    for name, data in user_files.items():
        with open(os.path.join(tools, name), "wb") as f:
            f.write(data)

    def check_user_files(when):
        for name, data in user_files.items():
            path = os.path.join(tools, name)
            require(os.path.isfile(path), f"{when}, the user's {name} is gone")
            with open(path, "rb") as f:
                require(f.read() == data, f"{when}, the user's {name} is overwritten")

    tools_windows = rf"{p.scratch_windows}\tools"
    p.install(f"/D={tools_windows}")
    check_user_files("after the setup")
    p.check_installed(tools_windows + r"\wingcg")
    entry = p.check_entry(tools_windows + r"\wingcg")
    require(p.uninstall(entry["QuietUninstallString"][1]) == 0, "the uninstall command failed")
    p.check_uninstalled(os.path.join(tools, "wingcg"))
    check_user_files("after the uninstaller")
    require(sorted(os.listdir(tools)) == sorted(user_files),
            f"{tools} holds {sorted(os.listdir(tools))} after the uninstaller")
    print(f"/D={tools_windows}: installed into its wingcg folder, the user's files kept")

    # A /D= folder that does not exist yet is the install folder itself.
    fresh = rf"{p.scratch_windows}\fresh"
    p.install(f"/D={fresh}")
    p.check_installed(fresh)
    entry = p.check_entry(fresh)
    require(p.uninstall(entry["QuietUninstallString"][1]) == 0, "the uninstall command failed")
    p.check_uninstalled(unix_path(fresh))
    print(f"/D={fresh}: installed there and uninstalled")


def user_files_in_install_folder(p):
    """Files the user put into the install folder: an update stays there, counts only its own
    files (not a large file of the user's), and the uninstaller leaves the user's files."""
    p.install()
    with open(os.path.join(p.install_dir, "plan.txt"), "wb") as f:
        f.write(b"wing 3\r\n")
    with open(os.path.join(p.install_dir, "recording.dat"), "wb") as f:
        f.truncate(200 * 1024 * 1024)
    p.install()
    entry = p.check_entry(p.windows_dir)
    require(p.uninstall(entry["QuietUninstallString"][1]) == 0, "the uninstall command failed")
    require(uninstall_entry() is None, "the uninstall entry is left")
    require(not os.path.lexists(p.shortcut), "the Start-menu shortcut is left")
    left = sorted(os.listdir(p.install_dir)) if os.path.isdir(p.install_dir) else []
    require(left == ["plan.txt", "recording.dat"],
            f"the install folder holds {left} after the uninstaller")
    print("an update over the user's files: their size not counted, the files kept")


CASES = (
    ("install, start and uninstall", install_start_uninstall),
    ("setup over the running program", setup_over_running_program),
    ("failed writes", failed_writes),
    ("a failed update", failed_update),
    ("uninstall while the program runs", uninstall_while_running),
    ("a folder of its own", own_folder),
    ("the user's files in the install folder", user_files_in_install_folder),
)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--version", required=True)
    parser.add_argument("--exe", required=True,
                        help="the stripped wingcg.exe the setup holds, beside its texts")
    parser.add_argument("--title", required=True, help="the main window's title")
    parser.add_argument("setup")
    args = parser.parse_args()

    p = Prefix(args)
    failures = []
    try:
        for name, case in CASES:
            print(f"== {name}")
            p.reset()
            try:
                case(p)
            except AssertionError as failure:
                print("FAILED:", failure)
                failures.append(name)
    finally:
        p.reset()
        os.rmdir(p.scratch)
    if failures:
        print("failed:", "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print("FAILED:", failure)
        sys.exit(1)
