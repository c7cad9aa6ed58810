"""The mission sets of the gameplay scene: the parking levels in the city's
streets, the stunt tracks on their own raised decks west of the city, and the
drag strip east of it with the computer-driven opponent and the count-down
cameras. Every set is inactive until the menu's mode activates it.
"""
from .parts import obj, comp, mesh, box_collider, wedge_collider
from .city import KERB_SIDE, LANE

BAY = [3.0, 2.0, 6.0]
MARKER = "#f4d21f"


def parked_car(name, x, z, colour, yaw=0):
    return obj(name, pos=[x, 0, z], rot=[0, yaw, 0] if yaw else None, comps=[
        mesh("Box", [1.8, 0.6, 4.2], colour, center=[0, 0.6, 0], static=True),
        box_collider([1.8, 1.2, 4.2], center=[0, 0.75, 0]),
    ], children=[obj("Cabin", comps=[mesh("Box", [1.6, 0.5, 2.1], "#2b3440", center=[0, 1.15, -0.2], static=True)])])


def bay(path, x, z, yaw):
    """The bay: its trigger, its lines, and its marker on the map high above."""
    return obj("Bay", pos=[x, 1, z], rot=[0, yaw, 0], comps=[
        box_collider(BAY, trigger=True, tag="Parking"),
        comp("MapMarker", icon=path + "/Bay/Icon"),
    ], children=[
        obj("Floor", pos=[0, -0.975, 0], comps=[mesh("Plane", [BAY[0], 1, BAY[2]], "#2f7d3a", unlit=True)]),
        obj("LineL", pos=[-BAY[0] / 2, -0.97, 0], comps=[mesh("Plane", [0.15, 1, BAY[2]], "#ffffff", unlit=True)]),
        obj("LineR", pos=[BAY[0] / 2, -0.97, 0], comps=[mesh("Plane", [0.15, 1, BAY[2]], "#ffffff", unlit=True)]),
        obj("LineEnd", pos=[0, -0.97, BAY[2] / 2], comps=[mesh("Plane", [BAY[0], 1, 0.15], "#ffffff", unlit=True)]),
        obj("Beacon", pos=[0, 1.5, 0], comps=[mesh("Cylinder", [0.5, 0.5, 0.5], MARKER, unlit=True, segments=10)]),
        obj("Icon", pos=[0, 44, 0], active=False,
            comps=[mesh("Box", [10, 0.5, 10], MARKER, unlit=True, map_only=True)]),
    ])


# Each level: the start (the car is put there facing +z), the bay, the yaw of
# the bay and the cars parked round it.
PARKING_LEVELS = [
    # The first: the bay straight up the kerb strip from the start.
    {"start": [-90 + KERB_SIDE, -60], "bay": [-90 + KERB_SIDE, -28], "yaw": 0, "parked": []},
    {"start": [-150 + LANE, -60], "bay": [-150 + KERB_SIDE, 0], "yaw": 0,
     "parked": [[-150 + KERB_SIDE, -7.5, "#7a7f86"], [-150 + KERB_SIDE, 7.5, "#b03a2e"]]},
    {"start": [-30 + LANE, -135], "bay": [10, -90 - KERB_SIDE], "yaw": 90,
     "parked": [[2.5, -90 - KERB_SIDE, "#e0e0e0"], [17.5, -90 - KERB_SIDE, "#2d5f8a"]]},
]


def parking_levels():
    levels = []
    for i, lv in enumerate(PARKING_LEVELS):
        path = "/Levels/Level%d" % i
        kids = [obj("StartPoint", pos=[lv["start"][0], 0.3, lv["start"][1]])]
        kids.append(bay(path, lv["bay"][0], lv["bay"][1], lv["yaw"]))
        for k, (x, z, colour) in enumerate(lv["parked"]):
            kids.append(parked_car("Parked%d" % k, x, z, colour, lv["yaw"]))
        levels.append(obj("Level%d" % i, active=False, children=kids))
    return obj("Levels", children=levels)


def parking_manager():
    return obj("Parking", active=False, comps=[comp(
        "ParkingManager",
        levels=[{"levelObject": "/Levels/Level%d" % i, "spawnPoints": "/Levels/Level%d/StartPoint" % i,
                 "car": "/Cars/Car0", "parking": "/Levels/Level%d/Bay" % i} for i in range(len(PARKING_LEVELS))],
        rewardForLevel=[300, 150, 200],
        XPForLevel=[10, 10, 10],
        loading="/Canvas/Hud/ParkingCover",
    )])


# Stunt tracks -------------------------------------------------------------

TRACKS_AT = [-460, 0, -200]
DECK_Y = 8.0
DECK = "#5c5f66"
RAIL = "#e25c2a"
# Pieces along +z from the start: ("deck", length, width, x offset),
# ("ramp", length, height, width), ("gap", length), ("check",), ("finish",)
TRACKS = [
    [("deck", 70, 10, 0), ("ramp", 12, 2.2, 8), ("gap", 14), ("deck", 40, 10, 0), ("check",),
     ("deck", 60, 7, 0), ("finish",), ("deck", 20, 10, 0)],
    [("deck", 60, 9, 0), ("ramp", 10, 2.0, 7), ("gap", 12), ("deck", 30, 8, 0), ("check",),
     ("deck", 30, 6, 1.5), ("deck", 30, 6, -1.5), ("ramp", 10, 2.4, 6), ("gap", 14), ("deck", 30, 9, 0),
     ("check",), ("deck", 40, 9, 0), ("finish",), ("deck", 20, 9, 0)],
    [("deck", 60, 8, 0), ("deck", 40, 5, 0), ("check",), ("ramp", 10, 2.2, 5), ("gap", 13),
     ("deck", 80, 9, 0), ("deck", 30, 7, 0.5), ("deck", 30, 7, -0.5), ("check",), ("ramp", 12, 2.2, 7),
     ("gap", 15), ("deck", 100, 10, 0), ("finish",), ("deck", 30, 10, 0)],
]


def track(index, pieces):
    kids = []
    z = -10.0
    n = 0
    x = 0
    for piece in pieces:
        kind = piece[0]
        n += 1
        if kind == "deck":
            _, length, width, x = piece
            kids.append(obj("Deck%d" % n, pos=[x, DECK_Y - 0.5, z + length / 2], comps=[
                mesh("Box", [width, 1, length], DECK, static=True), box_collider([width, 1, length])], children=[
                obj("EdgeL", pos=[-width / 2 + 0.2, 0.52, 0], comps=[mesh("Plane", [0.4, 1, length], RAIL, static=True, unlit=True)]),
                obj("EdgeR", pos=[width / 2 - 0.2, 0.52, 0], comps=[mesh("Plane", [0.4, 1, length], RAIL, static=True, unlit=True)]),
                obj("Pillar", pos=[0, -DECK_Y / 2, 0], comps=[mesh("Cylinder", [1.6, DECK_Y - 1, 1.6], "#8a8a88", static=True, segments=10)]),
            ]))
            z += length
        elif kind == "ramp":
            _, length, height, width = piece
            kids.append(obj("Ramp%d" % n, pos=[x, DECK_Y, z + length / 2], comps=[
                mesh("Wedge", [width, height, length], "#d1843b", center=[0, height / 2, 0], static=True),
                wedge_collider(width, height, length)]))
            z += length
        elif kind == "gap":
            z += piece[1]
        elif kind == "check":
            kids.append(obj("CheckPoint%d" % n, pos=[x, DECK_Y + 1.5, z - 3], comps=[
                box_collider([10, 3, 1], trigger=True, tag="CheckPoint")], children=[
                obj("Arch", pos=[0, 1.6, 0], comps=[mesh("Box", [9, 0.3, 0.3], "#20c040", unlit=True)]),
            ]))
        elif kind == "finish":
            kids.append(obj("FinishRamp", pos=[x, DECK_Y + 1.5, z - 3], comps=[
                box_collider([12, 3, 1], trigger=True, tag="FinishRamp")], children=[
                obj("Banner", pos=[0, 2, 0], comps=[mesh("Box", [11, 0.8, 0.3], "#f0f0f0", unlit=True)]),
                obj("PostL", pos=[-5.5, 0, 0], comps=[mesh("Box", [0.3, 4, 0.3], "#222222")]),
                obj("PostR", pos=[5.5, 0, 0], comps=[mesh("Box", [0.3, 4, 0.3], "#222222")]),
            ]))
    # Falling off the decks ends the run: the whole floor below is a hazard.
    kids.append(obj("Fall", pos=[0, 1, (z - 10) / 2], comps=[box_collider([120, 2, z + 60], trigger=True, tag="Dead")]))
    return obj("Track%d" % index, active=False, children=kids)


def stunt():
    tracks = [track(i, p) for i, p in enumerate(TRACKS)]
    return [
        obj("Stunt", active=False, comps=[comp("ImpossibleTrack", level=["/Tracks/Track%d" % i for i in range(len(TRACKS))],
                                               startPoint="/Tracks/Start")]),
        obj("Tracks", pos=TRACKS_AT, children=[obj("Start", pos=[0, DECK_Y + 0.3, 0])] + tracks),
    ]


# Drag strip ---------------------------------------------------------------

STRIP_AT = [420, 0, -220]
STRIP_LENGTH = 400


def drag():
    kids = [
        obj("Surface", pos=[0, 0.03, STRIP_LENGTH / 2 + 20], comps=[mesh("Plane", [20, 1, STRIP_LENGTH + 140], "#34363a", static=True)]),
        obj("CentreLine", pos=[0, 0.05, STRIP_LENGTH / 2 + 20], comps=[mesh("Plane", [0.3, 1, STRIP_LENGTH + 140], "#f0f0f0", static=True)]),
        obj("StartLine", pos=[0, 0.05, 3], comps=[mesh("Plane", [20, 1, 0.6], "#f0f0f0", static=True)]),
        obj("RailL", pos=[-10.5, 0.5, STRIP_LENGTH / 2 + 20], comps=[mesh("Box", [0.4, 1, STRIP_LENGTH + 140], "#c0c4c8", static=True),
                                                              box_collider([0.4, 1, STRIP_LENGTH + 140])]),
        obj("RailR", pos=[10.5, 0.5, STRIP_LENGTH / 2 + 20], comps=[mesh("Box", [0.4, 1, STRIP_LENGTH + 140], "#c0c4c8", static=True),
                                                             box_collider([0.4, 1, STRIP_LENGTH + 140])]),
        obj("Stand", pos=[-22, 3, STRIP_LENGTH / 2], comps=[mesh("Box", [10, 6, 120], "#7b5a46", static=True), box_collider([10, 6, 120])]),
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
        obj("Drag", active=False, comps=[comp(
            "DragRace", dragRaceParent="/Strip", finishPoint="/Strip/FinishPoint",
            raceCar_AI="/Opponent:VehicleController", racePlayer_spawnPoint="/Strip/PlayerGrid",
            AIplayer_spawnPoint="/Strip/OpponentGrid")]),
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
