# SPDX-License-Identifier: MIT
"""Builders for the gameplay scene "Game" and the car prefabs (see make_game_scene.py)."""
