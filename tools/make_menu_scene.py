#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the menu scene assets/scenes/MainMenu.json, the same bytes every run:
the panels of the menu, the garage with the player's cars in the gameplay
scene's order and at their prices, and the 3D backdrop with its two cameras.

    python3 tools/make_menu_scene.py [ASSET_DIR]
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no caches beside the generator in the tree
from game_scene import missions  # noqa: E402
from game_scene.parts import obj, comp  # noqa: E402
from make_game_scene import write  # noqa: E402
from menu_scene import panels, showroom  # noqa: E402


def scene():
    camera_switch = comp("PanelCamera", panel="/Canvas/Garage", shown="/GarageCamera:Camera",
                         hidden="/MenuCamera:Camera")
    objects = [obj("MainMenu", comps=[panels.menu_controller(len(missions.PARKING_LEVELS), len(missions.TRACKS)),
                                      camera_switch])]
    objects += showroom.environment() + showroom.cameras() + [showroom.showroom(), panels.canvas()]
    return {"objects": objects}


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    write(assets / "scenes" / "MainMenu.json", scene())


if __name__ == "__main__":
    main()
