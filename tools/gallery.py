#!/usr/bin/env python3
"""Renders the start of every parking level, stunt track and the drag strip,
and each player car, into PNGs, by playing scripted runs of the built game
under SDL's offscreen video driver (no display needed).

    python3 tools/gallery.py [--game BUILD/curbside] [--out DIR] [--quality Q] [--jobs N]

The level counts come from the gameplay scene file, so new levels show up
without a change here. Each picture is taken a few seconds after the level
started, once its car stands at the start.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def components(node):
    for c in node.get("components", []):
        yield c
    for child in node.get("children", []):
        yield from components(child)


def level_counts(scene_file):
    """(parking levels, stunt tracks, player cars) as the gameplay scene lists them."""
    scene = json.loads(Path(scene_file).read_text())
    parking = stunt = cars = 0
    for top in scene["objects"]:
        for c in components(top):
            fields = c.get("fields", {})
            if c["type"] == "ParkingManager":
                parking = len(fields.get("levels", []))
            elif c["type"] == "ImpossibleTrack":
                stunt = len(fields.get("level", []))
            elif c["type"] == "GameManager":
                cars = len(fields.get("vehicles", []))
    return parking, stunt, cars


def shots(parking, stunt, cars):
    """name -> script lines that set up the run before the picture."""
    out = {}
    for i in range(parking):
        out["parking_%02d" % i] = ["set run GameConstants gameMode Parking",
                                   "set run GameConstants currentParkingLevel %d" % i]
    for i in range(stunt):
        out["stunt_%02d" % i] = ["set run GameConstants gameMode MegaRamp",
                                 "set run GameConstants currentRampMission %d" % i]
    out["drag"] = ["set run GameConstants gameMode DragRace"]
    for i in range(cars):
        out["car_%d" % i] = ["set key CurrentCar int %d" % i, "set run GameConstants gameMode FreeRoam"]
    return out


def render(game, out_dir, work, name, setup, quality, seconds):
    script = work / (name + ".script")
    picture = out_dir / (name + ".png")
    script.write_text("\n".join(["set key QualityLevel int %d" % quality] + setup +
                                ["load Game", "wait %g" % seconds, "screenshot %s" % picture]) + "\n")
    data = work / ("data_" + name)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([str(game), "--script", str(script), "--data-dir", str(data), "--assets",
                          str(ROOT / "assets")], env=env, capture_output=True, text=True)
    if run.returncode != 0 or not picture.exists():
        return "%s: failed (exit %d) %s" % (name, run.returncode, (run.stderr or run.stdout).strip()[-300:])
    return None


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--game", default=str(ROOT / "build" / "release" / "curbside"))
    p.add_argument("--out", default=str(ROOT / "build" / "gallery"))
    p.add_argument("--quality", type=int, default=3, help="graphics quality level 0..3")
    p.add_argument("--seconds", type=float, default=2.5, help="play time before each picture")
    p.add_argument("--jobs", type=int, default=4)
    args = p.parse_args()
    game = Path(args.game)
    if not game.exists():
        sys.exit("gallery: no game at %s (build it first: cmake --build --preset release)" % game)
    out_dir = Path(args.out).resolve()
    out_dir.mkdir(parents=True, exist_ok=True)
    todo = shots(*level_counts(ROOT / "assets" / "scenes" / "Game.json"))
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(max(1, args.jobs)) as pool:
        work = Path(tmp)
        failures = [f for f in pool.map(lambda item: render(game, out_dir, work, item[0], item[1], args.quality,
                                                            args.seconds), todo.items()) if f]
    for f in failures:
        print(f, file=sys.stderr)
    print("gallery: %d of %d pictures in %s" % (len(todo) - len(failures), len(todo), out_dir))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
