#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Renders the start of every parking level, stunt track and the drag strip,
and each player car in a showroom, into PNGs, by playing scripted runs of the
built game under SDL's offscreen video driver (no display needed).

    python3 tools/gallery.py [--game BUILD/curbside] [--out DIR] [--quality Q] [--jobs N]

The level counts and the cars come from the gameplay scene file, so new
levels and cars show up without a change here. Each level's picture is taken a
few seconds after it started, once its car stands at the start; each car is
shown from its front corner on a road in the sun (the car's display prefab,
in a scene written for the gallery into a copy of the assets).
"""
import argparse
import json
import os
import shutil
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
    prefabs = {o["name"]: o.get("prefab") for top in scene["objects"] if top["name"] == "Cars"
               for o in top.get("children", [])}
    return parking, stunt, [prefabs.get("Car%d" % i) for i in range(cars)]


def showroom(prefab):
    """A scene of one car's display model on a road, seen from its front corner."""
    def mesh(name, shape, size, colour, pos=(0, 0, 0), texture=None, scale=None):
        material = {"color": colour}
        if texture:
            material.update(texture=texture, textureScale=scale)
        return {"name": name, "transform": {"position": list(pos)},
                "components": [{"type": "MeshRenderer", "fields": {"shape": shape, "size": size, "material": material,
                                                                   "static": True}}]}
    return {"objects": [
        {"name": "Environment", "components": [{"type": "EnvironmentSettings", "fields": {
            "ambientColor": [0.46, 0.5, 0.56, 1], "fogStart": 30, "fogEnd": 160}}]},
        {"name": "Sun", "transform": {"rotation": [40, 120, 0]}, "components": [{"type": "DirectionalLight"}]},
        {"name": "Camera", "transform": {"position": [4.2, 1.6, 5.2], "rotation": [10, 219, 0]},
         "components": [{"type": "Camera", "fields": {"isMain": True, "fieldOfView": 45}}]},
        mesh("Road", "Plane", [16, 1, 200], "#3a3d42", texture="asphalt", scale=9),
        mesh("Grass", "Plane", [400, 1, 400], "#6bb35a", (0, -0.01, 0), "grass", 12),
        {"name": "Car", "prefab": "Show" + prefab, "components": [{"type": "ShadowCaster"}]},
    ]}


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
    for i, prefab in enumerate(cars):
        if prefab:
            out["car_%d" % i] = "Showroom%d" % i
    return out


def save_quality(game, work, quality):
    """A saved game whose quality level the program applies as it starts."""
    script = work / "quality.script"
    script.write_text("set key QualityLevel int %d\n" % quality)
    subprocess.run([str(game), "--headless", "--frames", "1", "--script", str(script), "--data-dir",
                    str(work / "saved")], check=True, capture_output=True)


def render(game, assets, out_dir, work, name, setup, seconds):
    """`setup` is the run state's lines before the gameplay scene, or the name of a scene to show."""
    script = work / (name + ".script")
    picture = out_dir / (name + ".png")
    steps = setup + ["load Game"] if isinstance(setup, list) else ["load " + setup]
    script.write_text("\n".join(steps + ["wait %g" % seconds, "screenshot %s" % picture]) + "\n")
    data = work / ("data_" + name)
    shutil.copytree(work / "saved", data)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([str(game), "--script", str(script), "--data-dir", str(data), "--assets", str(assets)],
                         env=env, capture_output=True, text=True)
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
    parking, stunt, cars = level_counts(ROOT / "assets" / "scenes" / "Game.json")
    todo = shots(parking, stunt, cars)
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(max(1, args.jobs)) as pool:
        work = Path(tmp)
        assets = work / "assets"
        shutil.copytree(ROOT / "assets", assets)
        for i, prefab in enumerate(cars):
            if prefab:
                (assets / "scenes" / ("Showroom%d.json" % i)).write_text(json.dumps(showroom(prefab)))
        save_quality(game, work, args.quality)
        failures = [f for f in pool.map(lambda item: render(game, assets, out_dir, work, item[0], item[1],
                                                            args.seconds), todo.items()) if f]
    for f in failures:
        print(f, file=sys.stderr)
    print("gallery: %d of %d pictures in %s" % (len(todo) - len(failures), len(todo), out_dir))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
