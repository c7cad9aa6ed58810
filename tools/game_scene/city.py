# SPDX-License-Identifier: MIT
"""The city of the gameplay scene: a grid of streets between blocks of static
buildings (each box a mesh and a collider), a plaza of ramps in the middle,
a park, and the traffic lanes with their cars.

Streets run along x and z at STREETS; a street is ROAD wide with one lane each
way LANE off its centre line and a kerb-side strip for parking beyond it.
Traffic keeps right: the right of a heading (dx, dz) is (dz, -dx).
"""
from .parts import obj, comp, mesh, box_collider, wedge_collider

STREETS = [-150, -90, -30, 30, 90, 150]
ROAD = 14.0
LANE = 2.5
KERB_SIDE = 5.5  # centre of the parking strip from the street's centre line
EDGE = STREETS[-1] + ROAD / 2  # the city's outer kerb
ASPHALT = "#3b3d40"
GRASS = "#5f8a45"
PAVEMENT = "#a9a9a3"
MARKING = "#e6e6dc"
PALETTE = ["#c9b79c", "#a65a45", "#8796a8", "#d8d2c4", "#b5a37a", "#7d8a7a", "#c4c9cf", "#9c6f5a"]
STOREY = 3.4  # metres; one repeat of the facade texture is one window of one storey
PLAZA = (2, 2)  # the middle block, by its index along x and z
PARKS = ((1, 3), (3, 1))


class Lcg:
    """A fixed sequence, so every run builds the same city."""

    def __init__(self, seed=20240611):
        self.s = seed

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) % (1 << 32)
        return (self.s >> 8) / float(1 << 24)

    def pick(self, items):
        return items[int(self.next() * len(items)) % len(items)]


def static_box(name, pos, size, colour, collide=True):
    comps = [mesh("Box", size, colour, static=True)]
    if collide:
        comps.append(box_collider(size))
    return obj(name, pos=pos, comps=comps)


def ground():
    """Asphalt under the city, grass round it, one collider for all the land,
    and a wall round its edge, so no car drives off the world and falls."""
    span = 1800
    ring = (span - 2 * EDGE) / 2
    mid = EDGE + ring / 2
    grass = [
        ("GrassNorth", [0, 0, mid], [span, 1, ring]),
        ("GrassSouth", [0, 0, -mid], [span, 1, ring]),
        ("GrassEast", [mid, 0, 0], [ring, 1, 2 * EDGE]),
        ("GrassWest", [-mid, 0, 0], [ring, 1, 2 * EDGE]),
    ]
    height, thick = 4, 2
    inner = span / 2 - thick / 2
    walls = [
        ("EdgeNorth", [0, height / 2, inner], [span, height, thick]),
        ("EdgeSouth", [0, height / 2, -inner], [span, height, thick]),
        ("EdgeEast", [inner, height / 2, 0], [thick, height, span]),
        ("EdgeWest", [-inner, height / 2, 0], [thick, height, span]),
    ]
    return [
        obj("Land", pos=[0, -0.5, 0], comps=[box_collider([span, 1, span])]),
    ] + [static_box(n, p, size, "#8f8c84") for n, p, size in walls] + [
        obj("Asphalt", comps=[mesh("Plane", [2 * EDGE, 1, 2 * EDGE], ASPHALT, static=True,
                                          texture="asphalt", texture_scale=9)]),
    ] + [obj(n, pos=p, comps=[mesh("Plane", s, GRASS, static=True, texture="grass", texture_scale=12)])
          for n, p, s in grass]


def blocks_between():
    """The (x0, x1) spans of the blocks along one axis."""
    return [(a + ROAD / 2, b - ROAD / 2) for a, b in zip(STREETS, STREETS[1:])]


def building(rng, name, cx, cz, w, d):
    h = round(8 + rng.next() * 30, 1)
    colour = rng.pick(PALETTE)
    kids = [obj("Roof", pos=[0, h / 2 + 0.3, 0], comps=[mesh("Box", [w - 1.2, 0.6, d - 1.2], "#5a5a5a", static=True)])]
    return obj(name, pos=[cx, 0.16 + h / 2, cz],
               comps=[mesh("Box", [w, h, d], colour, static=True, texture="facade", texture_scale=STOREY),
                      box_collider([w, h, d])], children=kids)


def tree(name, x, z):
    return obj(name, pos=[x, 0, z], comps=[box_collider([0.5, 3, 0.5], center=[0, 1.5, 0])], children=[
        obj("Trunk", comps=[mesh("Cylinder", [0.45, 3, 0.45], "#6b4a2f", center=[0, 1.5, 0], static=True, segments=8)]),
        # Solid, high above the cars, so the chase camera keeps out of it as out of a wall.
        obj("Crown", comps=[mesh("Cylinder", [3.6, 3.2, 3.6], "#3f7a35", center=[0, 4.4, 0], static=True, segments=9),
                            box_collider([3.2, 3.2, 3.2], center=[0, 4.4, 0])]),
    ])


def block(rng, bx, bz, x0, x1, z0, z1):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    name = "Block_%d_%d" % (bx, bz)
    kids = [obj("Pavement", pos=[0, 0.08, 0], comps=[mesh("Box", [w, 0.16, d], PAVEMENT, static=True,
                                                                    texture="pavement", texture_scale=4),
                                                    box_collider([w, 0.16, d])])]
    if (bx, bz) == PLAZA:
        return plaza(cx, cz, w, d)
    if (bx, bz) in PARKS:
        kids.append(obj("Lawn", pos=[0, 0.165, 0], comps=[mesh("Plane", [w - 4, 1, d - 4], GRASS, static=True,
                                                                             texture="grass", texture_scale=12)]))
        for i in range(9):
            tx = -w / 2 + 6 + (i % 3) * (w - 12) / 2 + (rng.next() - 0.5) * 4
            tz = -d / 2 + 6 + (i // 3) * (d - 12) / 2 + (rng.next() - 0.5) * 4
            kids.append(tree("Tree%d" % i, tx, tz))
        return obj(name, pos=[cx, 0, cz], children=kids)
    # Two by two lots, 3 m back from the kerb, each a building of its own height.
    lot_w, lot_d = (w - 8) / 2, (d - 8) / 2
    for i in range(4):
        lx = -w / 2 + 3 + lot_w / 2 + (i % 2) * (lot_w + 2)
        lz = -d / 2 + 3 + lot_d / 2 + (i // 2) * (lot_d + 2)
        kids.append(building(rng, "Building%d" % i, lx, lz, lot_w - 1 - rng.next() * 3, lot_d - 1 - rng.next() * 3))
    return obj(name, pos=[cx, 0, cz], children=kids)


RAMPS = [
    # name, x, z, width, height, length, yaw: a jump with its landing, two kickers
    ("JumpRamp", -8, -10, 6, 2.2, 11, 0),
    ("LandingRamp", -8, 14, 6, 1.6, 10, 180),
    ("KickerEast", 12, 0, 5, 1.0, 5, 90),
    ("KickerWest", 8, -18, 4, 0.7, 4, -90),
]


def ramp(name, x, z, width, height, length, yaw):
    return obj(name, pos=[x, 0, z], rot=[0, yaw, 0], comps=[
        mesh("Wedge", [width, height, length], "#d1843b", center=[0, height / 2, 0], static=True),
        wedge_collider(width, height, length),
    ])


def plaza(cx, cz, w, d):
    """The middle block: open concrete with ramps to jump, level with the road."""
    kids = [obj("Concrete", pos=[0, 0.02, 0], comps=[mesh("Plane", [w, 1, d], "#8d8c86", static=True)])]
    kids += [ramp(*layout) for layout in RAMPS]
    for i, (px, pz) in enumerate([(-w / 2 + 1, -d / 2 + 1), (w / 2 - 1, -d / 2 + 1), (-w / 2 + 1, d / 2 - 1), (w / 2 - 1, d / 2 - 1)]):
        kids.append(obj("Bollard%d" % i, pos=[px, 0, pz], comps=[
            mesh("Cylinder", [0.6, 1.2, 0.6], "#e0c020", center=[0, 0.6, 0], static=True, segments=8),
            box_collider([0.6, 1.2, 0.6], center=[0, 0.6, 0])]))
    return obj("Plaza", pos=[cx, 0, cz], children=kids)


def markings():
    """Dashed centre lines on every street between crossings."""
    dashes = []
    n = 0
    for s in STREETS:
        for a, b in blocks_between():
            z = a + 2
            while z + 3 <= b - 2:
                dashes.append(obj("D%d" % n, pos=[s, 0.02, z + 1.5], comps=[mesh("Plane", [0.25, 1, 3], MARKING, static=True)]))
                dashes.append(obj("D%d" % (n + 1), pos=[z + 1.5, 0.02, s], comps=[mesh("Plane", [3, 1, 0.25], MARKING, static=True)]))
                n += 2
                z += 6
    return obj("Markings", children=dashes)


def lamps():
    posts = []
    n = 0
    spans = blocks_between()
    for bx, (x0, x1) in enumerate(spans):
        for bz, (z0, z1) in enumerate(spans):
            if (bx, bz) == PLAZA:
                continue  # the plaza has no pavement to stand them on
            for px, pz in ((x0 + 1, z0 + 1), (x1 - 1, z1 - 1)):
                posts.append(obj("Lamp%d" % n, pos=[px, 0.16, pz], comps=[box_collider([0.3, 6, 0.3], center=[0, 3, 0])], children=[
                    obj("Post", comps=[mesh("Cylinder", [0.22, 6, 0.22], "#3a3d42", center=[0, 3, 0], static=True, segments=6)]),
                    obj("Light", comps=[mesh("Box", [0.5, 0.25, 0.8], "#fff2c0", center=[0, 6, 0], static=True, unlit=True)]),
                ]))
                n += 1
    return obj("Lamps", children=posts)


def city():
    rng = Lcg()
    spans = blocks_between()
    blocks = []
    for bx, (x0, x1) in enumerate(spans):
        for bz, (z0, z1) in enumerate(spans):
            blocks.append(block(rng, bx, bz, x0, x1, z0, z1))
    return obj("City", children=ground() + blocks + [markings(), lamps()])


# Traffic --------------------------------------------------------------------

def lane_points(x0, z0, x1, z1, clockwise):
    """A lane round the rectangle of streets, LANE to the right of the centre lines."""
    corners = [(x0, z0), (x0, z1), (x1, z1), (x1, z0)]  # north along x0 first: clockwise from above
    if not clockwise:
        corners.reverse()
    pts = []
    n = len(corners)
    for i in range(n):
        px, pz = corners[i - 1]
        cx, cz = corners[i]
        nx, nz = corners[(i + 1) % n]
        din = ((cx - px) / abs(cx - px or cz - pz), (cz - pz) / abs(cz - pz or cx - px))
        dout = ((nx - cx) / abs(nx - cx or nz - cz), (nz - cz) / abs(nz - cz or nx - cx))
        rx = din[1] + dout[1]
        rz = -din[0] - dout[0]
        pts.append([cx + rx * LANE, 0, cz + rz * LANE])
    return pts


# Loops that never share a stretch of lane: the outer ring, the inner ring and
# the ring round the plaza, each both ways. Cars per loop, km/h.
LOOPS = [
    ("OuterCW", -150, -150, 150, 150, True, 5, 38),
    ("OuterCCW", -150, -150, 150, 150, False, 5, 34),
    ("InnerCW", -90, -90, 90, 90, True, 3, 32),
    ("InnerCCW", -90, -90, 90, 90, False, 3, 36),
    ("PlazaCW", -30, -30, 30, 30, True, 2, 26),
    ("PlazaCCW", -30, -30, 30, 30, False, 2, 28),
]
TRAFFIC_PREFABS = ["TrafficSedan", "TrafficTaxi", "TrafficHatch", "TrafficVan", "TrafficCoupe"]


def perimeter(pts):
    total = 0
    for i in range(len(pts)):
        a, b = pts[i - 1], pts[i]
        total += abs(a[0] - b[0]) + abs(a[2] - b[2])
    return total


def traffic():
    rng = Lcg(7)
    kids = []
    car = 0
    for name, x0, z0, x1, z1, cw, count, speed in LOOPS:
        pts = lane_points(x0, z0, x1, z1, cw)
        kids.append(obj(name, comps=[comp("TrafficLane")],
                        children=[obj("P%d" % i, pos=p) for i, p in enumerate(pts)]))
        length = perimeter(pts)
        for k in range(count):
            start = (k + 0.3 + rng.next() * 0.4) * length / count
            kids.append(obj("Car%02d" % car, prefab=TRAFFIC_PREFABS[car % len(TRAFFIC_PREFABS)], comps=[
                comp("TrafficCar", lane="/Traffic/" + name, startDistance=start,
                     cruiseSpeed=speed + round(rng.next() * 6 - 3, 1)),
            ]))
            car += 1
    return obj("Traffic", children=kids)
