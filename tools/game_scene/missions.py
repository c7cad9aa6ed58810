# SPDX-License-Identifier: MIT
"""The mission sets of the gameplay scene: the parking levels in the city's
streets, the stunt tracks on their own raised decks west of the city, and the
drag strip east of it with the computer-driven opponent and the count-down
cameras. Every set is inactive until the menu's mode activates it.
"""
import math

from . import hud
from .parts import obj, comp, mesh, box_collider, wedge_collider
from .city import EDGE, KERB_SIDE, LANE, PALETTE, PAVEMENT, STOREY, Lcg

BAY = [3.0, 6.0]  # width, length of a painted bay
BAY_HEIGHT = 4.0  # its volume, from the ground up: tall enough for any car
MARKER = "#f4d21f"
LOT = "#45484d"
GARAGE = "#c9c6bd"
DOOR_COLOURS = ["#7d8a96", "#a65a45", "#5f7f6a"]


PARKED_MODELS = ["ParkedSedan", "ParkedTaxi", "ParkedHatch", "ParkedVan", "ParkedCoupe"]


def parked_car(name, x, z, model, yaw=0):
    return obj(name, prefab=model, pos=[x, 0, z], rot=[0, yaw, 0] if yaw else None)


def bay(path, x, z, yaw, size=BAY, facing=None):
    """The bay: its volume, which counts the car only with all of it between
    the lines, its paint, and its marker on the map high above. A bay with a
    `facing` (the car's heading, degrees) counts the car only facing that way:
    its volume is then a child that FacingBay switches."""
    w, l = size
    volume = box_collider([w, BAY_HEIGHT, l], center=[0, BAY_HEIGHT / 2 - 1, 0], trigger=True, tag="Parking",
                          wholeInside=True)
    comps = [comp("MapMarker", icon=path + "/Bay/Icon")]
    kids = []
    if facing is None:
        comps.insert(0, volume)
    else:
        comps.append(comp("FacingBay", volume=path + "/Bay/Volume", heading=facing))
        kids.append(obj("Volume", comps=[volume]))
    return obj("Bay", pos=[x, 1, z], rot=[0, yaw, 0], comps=comps, children=kids + [
        obj("Floor", pos=[0, -0.975, 0], comps=[mesh("Plane", [w, 1, l], "#2f7d3a", unlit=True)]),
        obj("LineL", pos=[-w / 2, -0.97, 0], comps=[mesh("Plane", [0.15, 1, l], "#ffffff", unlit=True)]),
        obj("LineR", pos=[w / 2, -0.97, 0], comps=[mesh("Plane", [0.15, 1, l], "#ffffff", unlit=True)]),
        obj("LineEnd", pos=[0, -0.97, l / 2], comps=[mesh("Plane", [w, 1, 0.15], "#ffffff", unlit=True)]),
        # The entrance's line, in the bay's own yellow: a rear still over it is still out.
        obj("LineNear", pos=[0, -0.97, -l / 2], comps=[mesh("Plane", [w, 1, 0.15], "#f5c542", unlit=True)]),
        obj("Beacon", pos=[0, 2.5, 0], comps=[mesh("Cylinder", [0.5, 0.5, 0.5], MARKER, unlit=True, segments=10)]),
        obj("Icon", pos=[0, 44, 0], active=False,
            comps=[mesh("Box", [10, 0.5, 10], MARKER, unlit=True, map_only=True)]),
    ])


def wall(name, x, z, w, l, h=2.6, yaw=0, colour="#b8b4aa"):
    return obj(name, pos=[x, h / 2, z], rot=[0, yaw, 0] if yaw else None,
               comps=[mesh("Box", [w, h, l], colour, static=True), box_collider([w, h, l])])


def lot(cx, cz, w, d, fronts=""):
    """An open car park on the grass outside the city: asphalt, a pavement
    round it, and on the `fronts` sides (N, S, E, W) a row of buildings."""
    ring = 3.0
    kids = [obj("Asphalt", pos=[0, 0.015, 0], comps=[mesh("Plane", [w, 1, d], LOT, static=True,
                                                             texture="asphalt", texture_scale=9)])]
    for side, (px, pz, sw, sd) in {"N": (0, (d + ring) / 2, w + 2 * ring, ring), "S": (0, -(d + ring) / 2, w + 2 * ring, ring),
                                   "E": ((w + ring) / 2, 0, ring, d), "W": (-(w + ring) / 2, 0, ring, d)}.items():
        kids.append(obj("Pavement" + side, pos=[px, 0.02, pz], comps=[mesh("Plane", [sw, 1, sd], PAVEMENT, static=True,
                                                                           texture="pavement", texture_scale=4)]))
    rng = Lcg(int(cx * 31 + cz * 17) & 0xFFFF)
    for side in fronts:
        along = w if side in "NS" else d
        count = max(2, int(along // 14))
        span = along / count
        for k in range(count):
            bw, depth, h = span - 1.5, 10 + rng.next() * 4, round(9 + rng.next() * 18, 1)
            t = -along / 2 + span * (k + 0.5)
            out = (d if side in "NS" else w) / 2 + ring + 1 + depth / 2
            px, pz = {"N": (t, out), "S": (t, -out), "E": (out, t), "W": (-out, t)}[side]
            size = [bw, h, depth] if side in "NS" else [depth, h, bw]
            kids.append(obj("Front%s%d" % (side, k), pos=[px, h / 2, pz], comps=[
                mesh("Box", size, rng.pick(PALETTE), static=True, texture="facade", texture_scale=STOREY),
                box_collider(size)], children=[
                obj("Roof", pos=[0, h / 2 + 0.3, 0], comps=[mesh("Box", [size[0] - 1, 0.6, size[2] - 1], "#5a5a5a", static=True)])]))
    return obj("Lot", pos=[cx, 0, cz], children=kids)


def garages(x, z, inner_w, inner_l, count, yaw=0):
    """A row of `count` garages side by side, the middle one open and the bay
    inside it, their doors facing `yaw` (degrees from +z towards +x)."""
    wall_t, h = 0.3, 2.6
    pitch = inner_w + wall_t
    kids = []
    first = -(count // 2)
    for k in range(count + 1):  # the walls between and at the ends of the row
        kids.append(wall("Side%d" % k, (first + k - 0.5) * pitch, 0, wall_t, inner_l, h, colour=GARAGE))
    row = count * pitch + wall_t
    kids.append(wall("Back", 0, -(inner_l + wall_t) / 2, row, wall_t, h, colour=GARAGE))
    kids.append(obj("Roof", pos=[0, h + 0.15, 0], comps=[mesh("Box", [row + 0.2, 0.3, inner_l + 2 * wall_t + 0.3], "#8a8f96", static=True)]))
    for k in range(count):
        if first + k == 0:
            continue  # the open one
        kids.append(obj("Door%d" % k, pos=[(first + k) * pitch, h / 2, inner_l / 2 - 0.1], comps=[
            mesh("Box", [inner_w, h - 0.1, 0.12], DOOR_COLOURS[k % len(DOOR_COLOURS)], static=True), box_collider([inner_w, h - 0.1, 0.12])]))
    return obj("Garages", pos=[x, 0, z], rot=[0, yaw, 0] if yaw else None, children=kids)


def reverse_arc(x0, z0, x1, z1, steps):
    """Points to back along a quarter circle from (x0, z0), heading along z,
    to (x1, z1), heading along x."""
    return [["B", x1 + (x0 - x1) * math.cos(math.pi / 2 * k / steps), z0 + (z1 - z0) * math.sin(math.pi / 2 * k / steps)]
            for k in range(steps + 1)]


def reverse_s(x0, z0, x1, z1, steps):
    """Points to back along from (x0, z0) to (x1, z1) on an S: a smooth sideways
    move that starts and ends heading straight along z."""
    return [["B", x0 + (x1 - x0) * (1 - math.cos(math.pi * k / steps)) / 2, z0 + (z1 - z0) * k / steps]
            for k in range(steps + 1)]


def angled_row(x, z0, count, skip, yaw, models):
    """Cars parked in a row of angled bays up the aisle, bay `skip` left free."""
    step = BAY[0] / math.sin(math.radians(abs(yaw)))
    return [parked_car("Angled%d" % k, x, z0 + k * step, models[k % len(models)], yaw)
            for k in range(count) if k != skip]


S = 5.5  # the kerb strip's centre from its street's centre line

# Each level: what the line on screen asks, the start (the car is put there
# facing +z), the bay (x, z, yaw[, size]), the heading a car must park with
# where the level asks for one ("facing": backing in, nosing into an angled
# bay), what stands round it, and the route a careful driver takes: points to
# drive through in order, "B" ones backing up. The levels get harder in turn:
# straight in, turns, backing in, between parked cars, angled bays, garages,
# and a bay across crossing traffic.
PARKING_LEVELS = [
    {"objective": "Park in the green bay straight ahead",
     "start": [-90 + S, -60], "bay": [-90 + S, -28, 0],
     "route": [[-90 + S, -50], [-90 + S, -28]]},
    {"objective": "Pull over into the bay past the parked car",
     "start": [-150 + LANE, -60], "bay": [-150 + S, 0, 0],
     "parked": [[-150 + S, -13, 0], [-150 + S, 11, 0]],
     "route": [[-150 + LANE, -40], [-150 + LANE, -12], [-150 + S - 0.8, -6], [-150 + S, -3], [-150 + S, 0]]},
    {"objective": "Turn right at the crossing and park on the right",
     "start": [-30 + LANE, -135], "bay": [10, -90 - S, 90],
     "parked": [[-3, -90 - S, 90], [23, -90 - S, 90]],
     "route": [[-30 + LANE, -120], [-30 + LANE, -100], [-26.8, -95], [-22, -92.5], [-8, -92.5], [1, -93.5],
               [7, -90 - S], [10, -90 - S]]},
    {"objective": "Reverse into the bay behind you",
     "start": [90 + S, -40], "bay": [90 + S, -51, 0], "facing": 0,
     "parked": [[90 + S, -33, 0], [90 + S, -59, 0]],
     "route": [["B", 90 + S, -45], ["B", 90 + S, -51]]},
    {"objective": "Reverse into the gap between the parked cars",
     "start": [33, 30], "bay": [30 + S, 20, 0], "facing": 0,
     "parked": [[30 + S, 12, 0], [30 + S, 28, 0], [30 + S, 3, 0], [30 + S, 37, 0]],
     "route": [[33, 34]] + reverse_s(33, 33, 30 + S - 0.7, 22.5, 8) + [["B", 30 + S - 0.3, 19.8]]},
    {"objective": "Find the empty angled bay on the right",
     "start": [190, -130], "bay": [196, -91.5, 45], "lot": [205, -100, 50, 70, "SE"],
     "angled": [196, -100, 5, 2, 45],
     "route": [[190, -115], [190, -99], [192.2, -95.1], [196, -91.5]]},
    {"objective": "Go round the island into the angled bay",
     "start": [185, -35], "bay": [211, -27.51, 135], "facing": 135, "lot": [200, -20, 50, 60, "NE"],
     "walls": [[200, -20, 6, 24, 0.9]], "angled": [211, -36, 5, 2, 135],
     "route": [[185, -20], [187, -6], [194, 1], [203, 0], [205, -6], [205, -12], [205, -20], [207.2, -23.9], [211, -27.51]]},
    {"objective": "Drive into the narrow open garage",
     "start": [197, 110], "bay": [200, 140, 0, [2.6, 5.4]], "lot": [200, 125, 40, 50, "NE"],
     "garages": [200, 140, 2.6, 6.4, 3, 180],
     "route": [[197, 118], [199.2, 126], [200, 131], [200, 140]]},
    {"objective": "Back into the open garage of the row",
     "start": [199, 36], "bay": [185, 50, 90, [2.8, 5.6]], "facing": 90, "lot": [200, 55, 50, 60, "SE"],
     "garages": [185, 50, 2.8, 6.2, 5, 90],
     "route": [[199, 44], [199, 60]] + reverse_arc(199, 59, 192, 50.9, 8) + [["B", 189, 50.2], ["B", 185, 50]]},
    {"objective": "Cross the traffic and park in the far bay",
     "start": [193, 175], "bay": [196, 214, 0], "lot": [200, 200, 50, 70, "NS"],
     "parked": [[192.8, 214, 0], [199.2, 214, 0]],
     "traffic": [[165, 192], [235, 192], [235, 197], [165, 197]],
     "route": [[193, 182], [193, 186], [196, 200], [196, 210], [196, 214]]},
]
# What completing each level pays: more for the harder ones.
LEVEL_REWARDS = [100, 150, 200, 250, 300, 350, 400, 450, 500, 600]


def reward_table():
    """rewardForLevel as the parking driver reads it: completing level n pays
    entry n + 1, the last level entry 0."""
    return LEVEL_REWARDS[-1:] + LEVEL_REWARDS[:-1]


def parking_level(i, lv):
    path = "/Levels/Level%d" % i
    kids = [obj("StartPoint", pos=[lv["start"][0], 0.3, lv["start"][1]])]
    if "lot" in lv:
        kids.append(lot(*lv["lot"]))
    bx, bz, yaw = lv["bay"][:3]
    kids.append(bay(path, bx, bz, yaw, *(lv["bay"][3:]), facing=lv.get("facing")))
    for k, (x, z, y) in enumerate(lv.get("parked", [])):
        kids.append(parked_car("Parked%d" % k, x, z, PARKED_MODELS[(i + k) % len(PARKED_MODELS)], y))
    if "angled" in lv:
        x, z0, count, skip, y = lv["angled"]
        kids += angled_row(x, z0, count, skip, y, [m for m in PARKED_MODELS if m != "ParkedVan"])
    for k, (x, z, w, l, h) in enumerate(lv.get("walls", [])):
        kids.append(wall("Wall%d" % k, x, z, w, l, h))
    if "garages" in lv:
        kids.append(garages(*lv["garages"]))
    if "traffic" in lv:
        kids.append(obj("Crossing", comps=[comp("TrafficLane")],
                        children=[obj("P%d" % k, pos=[x, 0, z]) for k, (x, z) in enumerate(lv["traffic"])]))
        for k, prefab in enumerate(["TrafficVan", "TrafficTaxi"]):
            kids.append(obj("Crosser%d" % k, prefab=prefab, comps=[
                comp("TrafficCar", lane=path + "/Crossing", startDistance=k * 75, cruiseSpeed=24)]))
    points = [p if p[0] != "B" else p[1:] for p in lv["route"]]
    backing = {k for k, p in enumerate(lv["route"]) if p[0] == "B"}
    kids.append(route_object(points, backing))
    return obj("Level%d" % i, active=False, comps=[comp("MissionObjective", objective=lv["objective"])], children=kids)


def parking_levels():
    return obj("Levels", children=[parking_level(i, lv) for i, lv in enumerate(PARKING_LEVELS)])


def parking_manager():
    n = len(PARKING_LEVELS)
    return obj("Parking", active=False, comps=[comp(
        "ParkingManager",
        levels=[{"levelObject": "/Levels/Level%d" % i, "spawnPoints": "/Levels/Level%d/StartPoint" % i,
                 "car": "/Cars/Car0", "parking": "/Levels/Level%d/Bay" % i} for i in range(n)],
        rewardForLevel=reward_table(),
        XPForLevel=[10] * n,
        loading="/Canvas/Hud/ParkingCover",
    )])


# Stunt tracks -------------------------------------------------------------
#
# Each track is laid by a turtle that starts at the common start point facing
# +z and walks its pieces; the pieces are placed along the turtle's heading,
# so a track can bend. Beside the decks the turtle lays the driving line
# ("Route": the middle of the deck, or the safe side of a hazard) that the
# tests' driver follows. Hazards swing over part of a deck, so getting past
# them takes steering, and the curves throw a car that only holds the throttle
# off the deck onto the hazard floor below.

TRACKS_AT = [-460, 0, -200]
DECK_Y = 8.0
DECK = "#5c5f66"
RAIL = "#e25c2a"
HAZARD = "#e8543a"
CHECKPOINT = "#3dd6c4"

# Pieces: ("deck", length, width), ("turn", degrees (+ right), radius, width),
# ("ramp", length, height, width), ("gap", length), ("line", offset): the
# driving line's offset to the right of the middle from here on, ("hammer",
# side): a pendulum sweeping that side (-1 left, 1 right) of the deck just laid,
# ("blade", side): a blade swinging along that side, ("gate", side): a bar the
# player can drag round, across that side, ("popper", side): a block on that
# side of the deck just laid that pops up and drops away in a rhythm,
# ("check",), ("finish",).
TRACKS = [
    # 0: a gentle right-hand bend and one jump.
    [("deck", 60, 10), ("turn", 30, 60, 10), ("deck", 40, 10), ("ramp", 12, 2.0, 8), ("gap", 10),
     ("deck", 40, 10), ("check",), ("turn", -30, 60, 10), ("deck", 40, 10), ("finish",), ("deck", 20, 10)],
    # 1: an S-bend on a narrower deck.
    [("deck", 50, 9), ("turn", 45, 40, 8), ("deck", 30, 8), ("check",), ("turn", -90, 35, 8), ("deck", 30, 8),
     ("turn", 45, 40, 8), ("deck", 30, 9), ("finish",), ("deck", 20, 9)],
    # 2: the first hammer, then a left bend and a jump.
    [("deck", 40, 10), ("line", 2.6), ("deck", 30, 10), ("hammer", -1), ("deck", 20, 10), ("line", 0),
     ("check",), ("turn", -60, 45, 9), ("deck", 30, 9), ("ramp", 12, 2.0, 8), ("gap", 11), ("deck", 40, 10),
     ("finish",), ("deck", 20, 10)],
    # 3: a slalom of hammers.
    [("deck", 40, 11), ("line", 2.8), ("deck", 24, 11), ("hammer", -1), ("line", -2.8), ("deck", 30, 11),
     ("hammer", 1), ("line", 2.8), ("deck", 30, 11), ("hammer", -1), ("line", 0), ("deck", 20, 11), ("check",),
     ("turn", 70, 40, 9), ("deck", 40, 9), ("finish",), ("deck", 20, 9)],
    # 4: a narrow winding deck.
    [("deck", 40, 8), ("turn", 60, 30, 7), ("deck", 20, 7), ("turn", -120, 30, 7), ("check",), ("deck", 20, 7),
     ("turn", 60, 30, 7), ("deck", 30, 7), ("finish",), ("deck", 20, 8)],
    # 5: swinging blades on alternate sides and a long jump.
    [("deck", 40, 10), ("line", -2.6), ("deck", 30, 10), ("blade", 1), ("line", 2.6), ("deck", 30, 10),
     ("blade", -1), ("line", 0), ("deck", 30, 10), ("check",), ("ramp", 14, 2.4, 8), ("gap", 14), ("deck", 55, 10),
     ("turn", 40, 50, 9), ("deck", 20, 9), ("finish",), ("deck", 20, 9)],
    # 6: a gate to steer round, a hairpin, a pop-up block and a blade.
    [("deck", 40, 10), ("line", -2.6), ("deck", 30, 10), ("gate", 1), ("line", 0), ("deck", 20, 10),
     ("turn", 180, 28, 9), ("check",), ("line", -2.6), ("deck", 40, 10), ("popper", 1), ("line", 2.6),
     ("deck", 30, 10), ("blade", -1),
     ("line", 0), ("deck", 20, 10), ("finish",), ("deck", 20, 10)],
    # 7: two jumps, each after a bend.
    [("deck", 40, 10), ("turn", -45, 40, 9), ("deck", 45, 9), ("ramp", 12, 2.0, 8), ("gap", 11), ("deck", 40, 10),
     ("check",), ("turn", 90, 40, 9), ("deck", 45, 9), ("ramp", 12, 2.2, 8), ("gap", 12), ("deck", 45, 10),
     ("finish",), ("deck", 20, 10)],
    # 8: a pop-up block, hammers, blades and a gate on a narrowing deck.
    [("line", 2.0), ("deck", 40, 11), ("popper", -1), ("line", 2.8), ("deck", 24, 11), ("hammer", -1),
     ("line", -2.8), ("deck", 30, 11), ("blade", 1), ("line", 0), ("deck", 20, 10), ("check",), ("turn", -80, 35, 8), ("line", 2.0), ("deck", 30, 9),
     ("gate", -1), ("line", 0), ("deck", 20, 9), ("turn", 80, 35, 8), ("deck", 30, 9), ("finish",), ("deck", 20, 9)],
    # 9: the long run: a winding deck, a slalom, a pop-up block and two jumps.
    [("deck", 40, 10), ("turn", 60, 40, 8), ("deck", 20, 8), ("turn", -60, 40, 8), ("ramp", 12, 2.0, 8),
     ("gap", 11), ("deck", 30, 10), ("check",), ("line", 2.8), ("deck", 24, 11), ("hammer", -1), ("line", -2.8),
     ("deck", 30, 11), ("blade", 1), ("line", -2.4), ("deck", 30, 10), ("popper", 1), ("line", 0),
     ("turn", 120, 35, 8), ("check",),
     ("deck", 30, 9), ("ramp", 14, 2.4, 8), ("gap", 13), ("deck", 40, 10), ("finish",), ("deck", 20, 10)],
]


class Turtle:
    """A position on the deck's middle line and a heading, degrees from +z
    towards +x; pieces are laid ahead of it."""

    def __init__(self, x, z):
        self.x, self.z, self.heading = x, z, 0.0

    def ahead(self, d, right=0.0):
        h = math.radians(self.heading)
        return [self.x + math.sin(h) * d + math.cos(h) * right, self.z + math.cos(h) * d - math.sin(h) * right]

    def walk(self, d):
        self.x, self.z = self.ahead(d)


def deck_box(name, t, length, width, rails=True):
    """A deck of `length` ahead of the turtle, which is left at its far end."""
    cx, cz = t.ahead(length / 2)
    kids = []
    if rails:
        kids = [obj("EdgeL", pos=[-width / 2 + 0.2, 0.52, 0], comps=[mesh("Plane", [0.4, 1, length], RAIL, static=True, unlit=True)]),
                obj("EdgeR", pos=[width / 2 - 0.2, 0.52, 0], comps=[mesh("Plane", [0.4, 1, length], RAIL, static=True, unlit=True)])]
    if length >= 12:
        kids.append(obj("Pillar", pos=[0, -DECK_Y / 2, 0], comps=[mesh("Cylinder", [1.6, DECK_Y - 1, 1.6], "#8a8a88", static=True, segments=10,
                                                                      texture="pavement", texture_scale=4)]))
    t.walk(length)
    return obj(name, pos=[cx, DECK_Y - 0.5, cz], rot=[0, t.heading, 0], comps=[
        mesh("Box", [width, 1, length], DECK, static=True, texture="asphalt", texture_scale=9),
        box_collider([width, 1, length])], children=kids)


def hammer(name, t, side, width):
    """A pendulum hung over the deck behind the turtle, its head sweeping one
    side; the head is the hazard. The swing is about the world's forward axis,
    so hammers stand on stretches that run along z."""
    px, pz = t.ahead(-10, side * width * 0.27)
    return obj(name, pos=[px, DECK_Y + 7.5, pz], comps=[comp("Pendulum", angle=22, speed=1.8, activateR=True)], children=[
        obj("Arm", pos=[0, -3.2, 0], comps=[mesh("Box", [0.25, 6.4, 0.25], "#2b2b2b")]),
        obj("Head", pos=[0, -6.6, 0], comps=[mesh("Cylinder", [2.2, 1.6, 2.2], HAZARD, segments=12),
                                             box_collider([2.2, 1.6, 2.2], trigger=True, tag="Dead")]),
    ])


def blade(name, t, side, width):
    """A blade swinging along one side of the deck behind the turtle."""
    px, pz = t.ahead(-12, side * width * 0.25)
    return obj(name, pos=[px, DECK_Y + 6, pz], rot=[0, t.heading, 0], children=[
        obj("Swing", comps=[comp("NewPendulum", MaxAngleDeflection=55, SpeedOfPendulum=1.6)], children=[
            obj("Blade", pos=[0, -4.6, 0], comps=[mesh("Box", [width * 0.45, 2.4, 0.3], HAZARD),
                                                   box_collider([width * 0.45, 2.4, 0.3], trigger=True, tag="Dead")]),
            obj("Rod", pos=[0, -2, 0], comps=[mesh("Box", [0.2, 4, 0.2], "#2b2b2b")]),
        ])])


def gate(name, t, side, width):
    """A striped bar across one side of the deck behind the turtle, turned by
    dragging it; it stops the car, so the line goes round it."""
    px, pz = t.ahead(-10, side * width * 0.27)
    length = width * 0.46
    return obj(name, pos=[px, DECK_Y + 0.9, pz], rot=[0, t.heading, 0], children=[
        obj("Bar", comps=[mesh("Box", [length, 0.5, 0.5], HAZARD), box_collider([length, 0.5, 0.5]),
                          comp("RotateZViaDrag")], children=[
            obj("Stripe%d" % i, pos=[-length / 2 + 0.5 + i * 1.0, 0, 0], comps=[mesh("Box", [0.5, 0.52, 0.52], "#2b2b2b")])
            for i in range(int(length))]),
        obj("Post", pos=[0, -0.45, 0], comps=[mesh("Cylinder", [0.4, 0.9, 0.4], "#2b2b2b", segments=8)]),
    ])


def popper(name, path, t, side, width, phase):
    """A striped block on one side of the deck behind the turtle that stands
    for a moment, then drops into its hatch; touching it ends the run."""
    px, pz = t.ahead(-10, side * width * 0.3)
    size = [width * 0.36, 1.4, 2.4]
    stripes = [obj("Stripe%d" % i, pos=[-size[0] / 2 + 0.4 + i * 0.8, 0, 0], comps=[mesh("Box", [0.4, size[1] + 0.02, size[2] + 0.02], "#2b2b2b")])
               for i in range(int(size[0] / 0.8))]
    return obj(name, pos=[px, DECK_Y, pz], rot=[0, t.heading, 0], comps=[
        comp("TimedSwitch", obstacle=path + "/" + name + "/Block:DisableObject", onSeconds=1.6, offSeconds=1.2, phase=phase)], children=[
        obj("Hatch", pos=[0, 0.02, 0], comps=[mesh("Plane", [size[0] + 0.3, 1, size[2] + 0.3], "#2b2b2b", unlit=True)]),
        obj("Block", pos=[0, size[1] / 2, 0], comps=[mesh("Box", size, HAZARD), box_collider(size, trigger=True, tag="Dead"),
                                                     comp("DisableObject")], children=stripes),
    ])


def gate_line(name, t, width, tag, colour, cue):
    """A checkpoint or the finish: an arch and its volume across the deck."""
    px, pz = t.ahead(-3)
    kids = [obj("Banner", pos=[0, 2.4, 0], comps=[mesh("Box", [width + 1, 0.6, 0.3], colour, unlit=True)]),
            obj("PostL", pos=[-width / 2 - 0.5, 0.4, 0], comps=[mesh("Box", [0.3, 4, 0.3], "#222222")]),
            obj("PostR", pos=[width / 2 + 0.5, 0.4, 0], comps=[mesh("Box", [0.3, 4, 0.3], "#222222")])]
    comps = [box_collider([width + 2, 3, 1], trigger=True, tag=tag)]
    if cue:
        comps.append(comp("CheckpointFeedback", flash=hud.HUD + "/CheckFlash"))
    return obj(name, pos=[px, DECK_Y + 1.5, pz], rot=[0, t.heading, 0], comps=comps, children=kids)


def track(index, pieces, lines=None):
    """`lines`, when given, gathers the track's driving line (for the scenery)."""
    kids = []
    t = Turtle(0, -10.0)
    route = []
    line = 0.0
    width = 10
    lo, hi = [0, 0], [0, 0]

    shift = [0.0]  # where the line is now; it eases towards `line`

    def mark(d_to, step=5.0):
        """Route points along the last `d_to` metres the turtle walked; the line
        moves across by at most 0.35 m a metre, as a car can follow it."""
        n = max(1, int(d_to / step))
        for k in range(n, -1, -1):
            if k < n:
                most = 0.35 * d_to / n
                shift[0] += max(-most, min(most, line - shift[0]))
            route.append(t.ahead(-d_to * k / n, shift[0]))

    for n, piece in enumerate(pieces, 1):
        kind = piece[0]
        if kind == "deck":
            _, length, width = piece
            kids.append(deck_box("Deck%d" % n, t, length, width))
            mark(length)
        elif kind == "turn":
            _, angle, radius, width = piece
            steps = max(2, int(abs(angle) / 10 + 0.5))
            turn = angle / steps
            chord = 2 * radius * math.sin(math.radians(abs(turn)) / 2)
            for k in range(steps):
                t.heading += turn / 2
                # Each piece overlaps the next on the outside of the bend.
                overlap = width * math.tan(math.radians(abs(turn)) / 2)
                t.walk(-overlap / 2)
                kids.append(deck_box("Bend%d_%d" % (n, k), t, chord + overlap, width, rails=False))
                t.walk(-overlap / 2)
                t.heading += turn / 2
                mark(chord, step=chord)
        elif kind == "ramp":
            _, length, height, width = piece
            cx, cz = t.ahead(length / 2)
            kids.append(obj("Ramp%d" % n, pos=[cx, DECK_Y, cz], rot=[0, t.heading, 0], comps=[
                mesh("Wedge", [width, height, length], "#f0a85a", center=[0, height / 2, 0], static=True,
                     texture="pavement", texture_scale=4),
                wedge_collider(width, height, length)]))
            t.walk(length)
            mark(length)
        elif kind == "gap":
            t.walk(piece[1])
            mark(piece[1], step=piece[1])
        elif kind == "line":
            line = piece[1]
        elif kind == "hammer":
            kids.append(hammer("Hammer%d" % n, t, piece[1], width))
        elif kind == "blade":
            kids.append(blade("Blade%d" % n, t, piece[1], width))
        elif kind == "gate":
            kids.append(gate("Gate%d" % n, t, piece[1], width))
        elif kind == "popper":
            kids.append(popper("Popper%d" % n, "/Tracks/Track%d" % index, t, piece[1], width, phase=n * 0.37))
        elif kind == "check":
            kids.append(gate_line("CheckPoint%d" % n, t, width, "CheckPoint", CHECKPOINT, True))
        elif kind == "finish":
            kids.append(gate_line("FinishRamp", t, width, "FinishRamp", "#f0f0f0", False))
        lo = [min(lo[0], t.x), min(lo[1], t.z)]
        hi = [max(hi[0], t.x), max(hi[1], t.z)]
    # Falling off the decks ends the run: the whole floor below is a hazard.
    cx, cz = (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2
    kids.append(obj("Fall", pos=[cx, 1, cz], comps=[
        box_collider([hi[0] - lo[0] + 200, 2, hi[1] - lo[1] + 200], trigger=True, tag="Dead")]))
    kids.append(route_object(route))
    if lines is not None:
        lines.extend(route)
    return obj("Track%d" % index, active=False, comps=[comp("MissionObjective", objective=TRACK_OBJECTIVE)],
               children=kids)


TRACK_OBJECTIVE = "Drive to the finish arch without falling off"


def route_object(points, backing=()):
    """The driving line the tests' driver follows: its points in order, each
    named P (forwards) or B (backing up to it)."""
    out, last = [], None
    for i, p in enumerate(points):
        if last is not None and abs(p[0] - last[0]) + abs(p[1] - last[1]) < 0.5:
            continue
        last = p
        out.append(obj(("B%d" if i in backing else "P%d") % len(out), pos=[p[0], 0, p[1]]))
    return obj("Route", active=False, children=out)


# The land round the stunt decks: low hills on the horizon, clumps of trees and
# fences on the grass, and a crowd on a stand either side of the start. All of
# it is picture only: a car that falls off lands on the hazard floor below as
# before, whatever it passes. Nothing stands within CLEAR metres of any track's
# driving line, so no deck runs through the scenery.
CLEAR = 12.0
HILL_GREENS = ["#5f9e4f", "#6bb35a", "#74a85a", "#588f48"]
CROWD = ["#e8543a", "#3a7bd5", "#f5c542", "#ffffff", "#2fae5a", "#d24a3a", "#8e5bd5", "#f08a3a"]


def clear_of(lines, x, z, half_w, half_l):
    return all(abs(px - x) > half_w + CLEAR or abs(pz - z) > half_l + CLEAR for px, pz in lines)


def stand(name, x, z, side):
    """Three tiers rising away from the decks (`side` -1 on the left, 1 on the
    right), a crowd on each."""
    kids = []
    rng = Lcg(7 + int(abs(x)))
    for tier in range(3):
        tx, top = side * tier * 1.6, 1.2 * (tier + 1)
        kids.append(obj("Tier%d" % tier, pos=[tx, 0, 0],
                        comps=[mesh("Box", [1.6, top, 24], "#9a9a98", center=[0, top / 2, 0], static=True)]))
        for k in range(16):
            kids.append(obj("Fan%d_%d" % (tier, k), pos=[tx, top + 0.55, -11.2 + k * 1.5],
                            comps=[mesh("Box", [0.5, 1.1, 0.45], rng.pick(CROWD), static=True)]))
    kids.append(obj("Roof", pos=[side * 1.6, 6.4, 0], comps=[mesh("Box", [6, 0.2, 25], "#e25c2a", static=True)]))
    return obj(name, pos=[x, 0, z], children=kids)


def fence(name, x, z, length, yaw):
    kids = [obj("Rail%d" % i, pos=[0, h, 0], comps=[mesh("Box", [0.12, 0.12, length], "#f0f0ee", static=True)])
            for i, h in enumerate((0.5, 1.0))]
    n = int(length / 5)
    kids += [obj("Post%d" % i, pos=[0, 0.6, -length / 2 + i * length / n],
                 comps=[mesh("Box", [0.18, 1.2, 0.18], "#d8d4cc", static=True)]) for i in range(n + 1)]
    return obj(name, pos=[x, 0, z], rot=[0, yaw, 0], children=kids)


def scenery_tree(name, x, z, size):
    return obj(name, pos=[x, 0, z], children=[
        obj("Trunk", comps=[mesh("Cylinder", [0.5 * size, 3 * size, 0.5 * size], "#6b4a2f", center=[0, 1.5 * size, 0],
                                 static=True, segments=6)]),
        obj("Crown", comps=[mesh("Cylinder", [3.8 * size, 3.4 * size, 3.8 * size], "#3f7a35", center=[0, 4.5 * size, 0],
                                 static=True, segments=7)]),
    ])


def clear_of_city(x, z, reach):
    """Whether something reaching `reach` metres round (x, z) of the tracks stays off the
    city and its kerb, with room for the fog."""
    wx, wz = TRACKS_AT[0] + x, TRACKS_AT[2] + z
    return abs(wx) > EDGE + reach + CLEAR or abs(wz) > EDGE + reach + CLEAR


def stunt_scenery(lines):
    xs, zs = [p[0] for p in lines], [p[1] for p in lines]
    lo_x, hi_x, lo_z, hi_z = min(xs), max(xs), min(zs), max(zs)
    cx, cz = (lo_x + hi_x) / 2, (lo_z + hi_z) / 2
    radius = max(hi_x - lo_x, hi_z - lo_z) / 2 + 160
    rng = Lcg(4242)
    kids = []
    # Hills in a ring well beyond the decks, where the fog softens them; none on the city's
    # side, where the decks look out over the streets (the ring would run through them).
    for i in range(16):
        a = 2 * math.pi * i / 16 + rng.next() * 0.2
        size = 90 + rng.next() * 70
        height = 14 + rng.next() * 22
        depth = size * (0.7 + rng.next() * 0.5)
        colour = rng.pick(HILL_GREENS)
        x, z = cx + math.sin(a) * radius, cz + math.cos(a) * radius
        if clear_of_city(x, z, max(size, depth) / 2):
            kids.append(obj("Hill%d" % i, pos=[x, 0, z], comps=[mesh(
                "Cylinder", [size, height, depth], colour, center=[0, 0, 0], static=True, segments=9, smooth=True)]))
    # Clumps of trees on the grass between the decks and the hills.
    placed = 0
    for i in range(90):
        a = rng.next() * 2 * math.pi
        d = radius * (0.25 + rng.next() * 0.6)
        x, z = cx + math.sin(a) * d, cz + math.cos(a) * d
        if not clear_of(lines, x, z, 2.5, 2.5):
            continue
        kids.append(scenery_tree("Tree%d" % placed, x, z, 0.8 + rng.next() * 0.7))
        placed += 1
    # A stand either side of the start, and fences along the first straight.
    for name, x in (("StandLeft", -24.0), ("StandRight", 24.0)):
        if clear_of(lines, x, 4.0, 3.0, 12.5):
            kids.append(stand(name, x, 4.0, -1 if x < 0 else 1))
    for name, x in (("FenceLeft", -17.0), ("FenceRight", 17.0)):
        if clear_of(lines, x, 4.0, 0.2, 20):
            kids.append(fence(name, x, 4.0, 40, 0))
    # Under the stunt mode's own object (at the tracks' place), so it stands only while a
    # stunt track is played and never over the streets of the other modes.
    return obj("Scenery", pos=TRACKS_AT, children=kids)


def stunt():
    lines = []
    tracks = [track(i, p, lines) for i, p in enumerate(TRACKS)]
    return [
        obj("Stunt", active=False, comps=[comp("ImpossibleTrack", level=["/Tracks/Track%d" % i for i in range(len(TRACKS))],
                                               startPoint="/Tracks/Start")], children=[stunt_scenery(lines)]),
        obj("Tracks", pos=TRACKS_AT, children=[obj("Start", pos=[0, DECK_Y + 0.3, 0])] + tracks),
    ]


# Drag strip ---------------------------------------------------------------

STRIP_AT = [420, 0, -220]
STRIP_LENGTH = 400


def drag():
    kids = [
        obj("Surface", pos=[0, 0.03, STRIP_LENGTH / 2 + 20], comps=[mesh("Plane", [20, 1, STRIP_LENGTH + 140], "#34363a", static=True,
                                                                                   texture="asphalt", texture_scale=9)]),
        obj("CentreLine", pos=[0, 0.05, STRIP_LENGTH / 2 + 20], comps=[mesh("Plane", [0.3, 1, STRIP_LENGTH + 140], "#f0f0f0", static=True)]),
        obj("StartLine", pos=[0, 0.05, 3], comps=[mesh("Plane", [20, 1, 0.6], "#f0f0f0", static=True)]),
        obj("RailL", pos=[-10.5, 0.5, STRIP_LENGTH / 2 + 20], comps=[mesh("Box", [0.4, 1, STRIP_LENGTH + 140], "#c0c4c8", static=True),
                                                              box_collider([0.4, 1, STRIP_LENGTH + 140])]),
        obj("RailR", pos=[10.5, 0.5, STRIP_LENGTH / 2 + 20], comps=[mesh("Box", [0.4, 1, STRIP_LENGTH + 140], "#c0c4c8", static=True),
                                                             box_collider([0.4, 1, STRIP_LENGTH + 140])]),
        obj("Stand", pos=[-22, 3, STRIP_LENGTH / 2], comps=[mesh("Box", [10, 6, 120], "#7b5a46", static=True, texture="pavement",
                                                                 texture_scale=4), box_collider([10, 6, 120])]),
        obj("PlayerGrid", pos=[-3, 0.3, 0]),
        obj("OpponentGrid", pos=[3, 0.3, 0]),
        obj("FinishPoint", pos=[0, 0, STRIP_LENGTH]),
        obj("FinishLine", pos=[0, 1, STRIP_LENGTH], comps=[box_collider([20, 4, 2], trigger=True, tag="Finish")]),
        obj("Gantry", pos=[0, 6, STRIP_LENGTH], comps=[mesh("Box", [23, 1.2, 0.5], "#101010", static=True)], children=[
            obj("PostL", pos=[-11.2, -3, 0], comps=[mesh("Box", [0.5, 6, 0.5], "#101010", static=True)]),
            obj("PostR", pos=[11.2, -3, 0], comps=[mesh("Box", [0.5, 6, 0.5], "#101010", static=True)]),
        ] + [obj("Check%d" % i, pos=[-10 + i * 2 + 1, 0, -0.26], comps=[mesh("Box", [1, 1, 0.05], "#ffffff", static=True, unlit=True)])
             for i in range(0, 10, 2)]),
        # The finish line on the road: two rows of checks.
        obj("Chequers", pos=[0, 0.05, STRIP_LENGTH], children=[
            obj("C%d" % i, pos=[-9.5 + (i % 20), 0, 0.5 if (i // 20) else -0.5],
                comps=[mesh("Plane", [1, 1, 1], "#f2f2f2" if (i + i // 20) % 2 else "#151515", static=True)])
            for i in range(40)]),
        obj("Path", children=[obj("P%d" % i, pos=[3, 0, 40 * (i + 1)]) for i in range(13)]),
    ]
    return [
        obj("Drag", active=False, comps=[comp("MissionObjective", objective="Beat the other car to the finish line"), comp(
            "DragRace", dragRaceParent="/Strip", finishPoint="/Strip/FinishPoint",
            raceCar_AI="/Opponent:VehicleController", racePlayer_spawnPoint="/Strip/PlayerGrid",
            AIplayer_spawnPoint="/Strip/OpponentGrid", loading="/Canvas/Hud/ParkingCover")]),
        obj("Strip", pos=STRIP_AT, children=kids),
        obj("Opponent", prefab="SaloonCar", active=False, pos=[STRIP_AT[0] + 3, 0.3, STRIP_AT[2]], comps=[
            comp("VehicleController", isPlayer=False),
            comp("PlayerScript", AI=True),
            comp("ComputerDriver", path="/Strip/Path", throttle=0.75),
        ]),
    ]


def countdown_cameras():
    """The drag race's count-down shots, each drawn over the chase camera."""
    x, _, z = STRIP_AT
    shots = [([x, 1.6, z + 14], [4, 180, 0]), ([x - 9, 2.5, z + 3], [10, 90, 0]), ([x + 8, 4, z - 10], [14, -35, 0])]
    return obj("Cams", children=[
        obj("Cam%d" % i, active=False, pos=p, rot=rt, comps=[comp("Camera", depth=1, fieldOfView=55, farClipPlane=700)])
        for i, (p, rt) in enumerate(shots)])
