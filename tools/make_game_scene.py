#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the gameplay scene assets/scenes/Game.json and the car prefabs of
assets/prefabs, the same bytes every run: the city and its traffic, the
player's cars, the play screen, and the parking levels, stunt tracks and drag
strip that the menu's modes switch on.

    python3 tools/make_game_scene.py [ASSET_DIR]
"""
import json
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no caches beside the generator in the tree
from game_scene import cars, city, hud, missions  # noqa: E402
from game_scene.parts import obj, comp

# Where the first car stands in free roam: the kerb strip of the street x = 90,
# facing up it, with the inner ring's traffic passing on its left.
FREE_ROAM_START = [90 + city.KERB_SIDE, 0.3, -60]
CAR_COUNT = len(cars.PLAYER_CARS)


def manager():
    h = hud.HUD
    box = h + "/Pause/Box"
    return obj("Manager", comps=[comp(
        "GameManager",
        uI_Manager=h + ":UI_Manager",
        distanceCalculator="/Indicator:IntelligentDistanceCalculator",
        parking_Manager="/Parking:ParkingManager",
        impossibleTrack="/Stunt:ImpossibleTrack",
        dragRace="/Drag:DragRace",
        miniMap="/MiniMap:MiniMap",
        miniMapCamera=h + "/MiniMapView",
        traffic="/Traffic",
        vehicles=["/Cars/Car%d" % i for i in range(CAR_COUNT)],
        controlOutline=box + "/LayoutButtons/Outline",
        controlButtons=[box + "/LayoutButtons", box + "/LayoutTilt", box + "/LayoutWheel"],
        soundOn=box + "/SoundOn", soundOff=box + "/SoundOff", musicOn=box + "/MusicOn", musicOff=box + "/MusicOff",
        drivingControls="/Controls:DrivingControls",
        cam=["/Cams/Cam%d" % i for i in range(3)],
        nos_Fillbar=h + "/NitroPanel/Nitro:Image",
    ), comp("PauseKeys", covers=[h + "/ParkingCover"],
            homeButtons=[h + "/Complete/Box/Home:Button", h + "/Fail/Box/Home:Button"])])


def environment():
    return [
        # The gameplay scene's own music loop, through the saved music setting.
        obj("Music", comps=[comp("PlayMusic", cue=1)]),
        obj("Environment", comps=[comp("EnvironmentSettings", ambientColor=[0.46, 0.5, 0.56, 1], fogColor=[0.74, 0.82, 0.9, 1],
                                       fogStart=140, fogEnd=560, skyTopColor=[0.28, 0.5, 0.86, 1],
                                       skyHorizonColor=[0.76, 0.85, 0.94, 1])]),
        obj("Sun", rot=[48, -35, 0], comps=[comp("DirectionalLight", intensity=1.05)]),
        obj("SkidMarks", comps=[comp("SkidMarks")]),
    ]


def controls():
    root = hud.HUD + "/Driving"
    return obj("Controls", comps=[comp("DrivingControls", layouts=[
        hud.layout_binding(root + "/Buttons"),
        hud.layout_binding(root + "/Tilt", left_right=False),
        hud.layout_binding(root + "/Wheel", left_right=False, wheel=True),
    ]), hud.touch_layouts(root)])


def cameras():
    return [
        obj("PlayerCamera", pos=[FREE_ROAM_START[0], 3, FREE_ROAM_START[2] - 7], comps=[
            comp("Camera", isMain=True, fieldOfView=60, nearClipPlane=0.3, farClipPlane=700),
            comp("ChaseCamera", distance=6.8, height=2.6, lookHeight=1.1)]),
        obj("MiniMap", rot=[90, 0, 0], comps=[
            comp("Camera", orthographic=True, targetTexture="minimap", targetTextureSize=[512, 512], depth=-1,
                 farClipPlane=400, backgroundColor=[0.36, 0.5, 0.3, 1]),
            comp("MiniMap", height=120, viewSize=70)]),
    ]


def player_cars():
    kids = []
    for i, car in enumerate(cars.PLAYER_CARS):
        # The scene provides the car of free roam; the others wait for a mission to place them.
        pos = FREE_ROAM_START if i == 0 else [FREE_ROAM_START[0], 0.3, FREE_ROAM_START[2] - 10 * i - 400]
        kids.append(obj("Car%d" % i, prefab=car["prefab"], active=(i == 0), pos=pos))
    return obj("Cars", children=kids)


def indicator():
    g = hud.HUD + "/Guide"
    return obj("Indicator", active=False, comps=[comp(
        "IntelligentDistanceCalculator", playerCamera="/PlayerCamera", arrow2D_Object=g + "/Arrow",
        arrowImage=g + "/Arrow/ArrowImage:Image", destinatonImage=g + "/Marker:Image",
        distanceWithArrow_Text=g + "/ArrowText:Text", distanceOnDestination_Text=g + "/Marker/MarkerText:Text",
        # The HUD's figures, the objective line, the map and the pause button stay readable.
        keepClearOf=[hud.HUD + "/" + n + ":RectTransform" for n in
                     ("MissionInfo", "CashPanel", "XPPanel", "SpeedPanel", "MiniMapView", "PauseButton")])])


def scene():
    objects = [manager()] + environment() + [hud.canvas(), controls()] + cameras()
    objects += [city.city(), city.traffic(), player_cars(), indicator(), missions.parking_manager(),
                missions.parking_levels()]
    objects += missions.stunt() + missions.drag() + [missions.countdown_cameras()]
    return {"objects": objects}


def dumps(value, indent=0, width=110):
    """JSON with every value that fits on a line kept on one, so a diff of the
    output shows which objects changed."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + dumps(v, indent + 1, width) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 1, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(dumps(data) + "\n")


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    write(assets / "scenes" / "Game.json", scene())
    for name, prefab in cars.prefabs().items():
        write(assets / "prefabs" / (name + ".json"), prefab)


if __name__ == "__main__":
    main()
