#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Puts the project's licence identifier at the top of every tracked source, once.

C++ sources and headers under src/, tests/ and bench/ and the JavaScript of the browser build
get `// SPDX-License-Identifier: MIT` as their first line; shell and Python scripts (CI's
.ci/run among them), CMake files and CMakeLists.txt anywhere in the tree get `# SPDX-License-Identifier: MIT`, after the shebang when there is one. A file that already
names its licence in its first lines is left as it is, so running it again changes nothing.

    python3 tools/add_spdx.py [--check] [REPO]   (REPO: the repository's top, default this one)

With --check it changes nothing, lists the files without the line and fails when there are any.
"""
import subprocess
import sys
from pathlib import Path

IDENTIFIER = "SPDX-License-Identifier: MIT"
CPP_FOLDERS = ("src/", "tests/", "bench/")
# How far down a file an identifier already counts: below a shebang and an encoding line.
LOOK_DOWN = 3


def comment_for(path):
    """The comment line the file takes, or None when it takes none."""
    name = path.rsplit("/", 1)[-1]
    if path.startswith(CPP_FOLDERS) and name.endswith((".cpp", ".h")) or name.endswith(".js"):
        return "// " + IDENTIFIER
    if name == "CMakeLists.txt" or name.endswith((".sh", ".py", ".cmake")) or path == ".ci/run":
        return "# " + IDENTIFIER
    return None


def with_identifier(text, comment):
    """The text with the comment line in its place; the same text when it already has one."""
    lines = text.splitlines(keepends=True)
    if any(IDENTIFIER in line for line in lines[:LOOK_DOWN]):
        return text
    at = 1 if lines and lines[0].startswith("#!") else 0
    lines.insert(at, comment + "\n")
    return "".join(lines)


def tracked_files(repo):
    listing = subprocess.run(["git", "-C", str(repo), "ls-files", "-z"], check=True,
                             capture_output=True).stdout
    return [name for name in listing.decode().split("\0") if name]


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    repo = Path(args[0]) if args else Path(__file__).resolve().parent.parent
    missing = []
    for name in tracked_files(repo):
        comment = comment_for(name)
        path = repo / name
        if comment is None or path.is_symlink() or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8")
        updated = with_identifier(text, comment)
        if updated == text:
            continue
        missing.append(name)
        if not check:
            path.write_text(updated, encoding="utf-8")
    if check:
        for name in missing:
            print(f"no licence line: {name}")
        sys.exit(1 if missing else 0)
    print(f"licence line added to {len(missing)} files")


if __name__ == "__main__":
    main()
