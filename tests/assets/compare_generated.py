#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs one asset generator into an empty folder and compares every file it writes with the
committed file at the same place under the given assets folder. Fails, naming the files, when one
differs or is missing: a generator changed without its output being committed, or a committed
asset edited by hand.

    compare_generated.py GENERATOR ASSETS_SUBFOLDER   (e.g. tools/make_sounds.py assets/audio)
"""
import filecmp
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    generator, committed = Path(sys.argv[1]), Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, str(generator), tmp], check=True, stdout=subprocess.DEVNULL)
        written = sorted(p for p in Path(tmp).rglob("*") if p.is_file())
        if not written:
            sys.exit(f"{generator.name} wrote nothing")
        stale = []
        for path in written:
            relative = path.relative_to(tmp)
            ours = committed / relative
            if not ours.is_file():
                stale.append(f"{relative} (not committed)")
            elif not filecmp.cmp(path, ours, shallow=False):
                stale.append(f"{relative} (differs)")
        if stale:
            print(f"{generator.name}: committed assets differ from what it writes now "
                  f"(run python3 {generator} to write them):")
            for line in stale:
                print(f"  {committed / line}")
            sys.exit(1)
        print(f"{generator.name}: {len(written)} files match")


if __name__ == "__main__":
    main()
