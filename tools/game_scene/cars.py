# SPDX-License-Identifier: MIT
"""The car prefabs: the player's cars (raycast vehicles whose wheels follow the
simulation) and the kinematic traffic cars, each a body, a cabin and four wheels.

The simulation puts each wheel object where its wheel is, turned by the spin
and the steering about the car's axes (x is the axle), so the tyre is a child
turned onto the x axis, and a spoke across the hub makes the spin visible.
"""
from .parts import obj, comp, mesh, box_collider, r

WHEEL_NAMES = ["FL", "FR", "RL", "RR"]
GLASS = "#2b3440"
TYRE = "#1a1a1a"
RIM = "#b8bcc2"


def wheel(name, pos, radius, width):
    """A black tyre with a lighter rim and a dark hub; the spoke shows the spin."""
    d = radius * 2
    return obj(name, pos=pos, children=[
        obj("Tyre", rot=[0, 0, 90], comps=[mesh("Cylinder", [d, width, d], TYRE, segments=18, smooth=True)]),
        obj("Rim", rot=[0, 0, 90], comps=[mesh("Cylinder", [d * 0.62, width + 0.02, d * 0.62], RIM, segments=12)]),
        obj("Hub", rot=[0, 0, 90], comps=[mesh("Cylinder", [d * 0.22, width + 0.05, d * 0.22], "#3a3d42", segments=8)]),
        obj("Spoke", comps=[mesh("Box", [width + 0.04, d * 0.58, 0.08], "#6a6e75")]),
    ])


def hull(size, colour, center, bevel=0.0, top_scale=None, top_shift=0.0, unlit=False):
    """A box mesh with cut edges and a narrower, shifted top (render fields of MeshRenderer)."""
    m = mesh("Box", size, colour, center=center, unlit=unlit)
    if bevel:
        m["fields"]["bevel"] = r(bevel)
    if top_scale:
        m["fields"]["topScale"] = r(list(top_scale))
    if top_shift:
        m["fields"]["topShift"] = r(top_shift)
    return m


def lamp_pair(name, width, y, z, size, colour, active=True):
    """Two lamps at the corners of the car's front (z > 0) or back (z < 0)."""
    x = width / 2 - 0.12 - size[0] / 2
    return obj(name, active=active, children=[
        obj("L", comps=[mesh("Box", size, colour, center=[-x, y, z], unlit=True)]),
        obj("R", comps=[mesh("Box", size, colour, center=[x, y, z], unlit=True)]),
    ])


def body_parts(style, paint, sill=None):
    """Body, bonnet, cabin with its windows and roof, bumpers and lamps of a car
    whose origin is below the body's bottom by `bottom`; all sizes in metres.

    Style keys: length, width, bottom, height; cabin [length, height, z offset];
    optional: bonnet (its length from the nose), bed (the length of an open
    load bed at the back), bevel (body edges), roof [x, z] (the roof's share of
    the cabin's base, so the screens slope), roofShift (z of the roof against
    the base), spoiler, stripe (a colour).
    `sill` lowers the painted body to just above the wheel centres, so the
    wheels sit in the body rather than under it."""
    length, width, bottom, height = style["length"], style["width"], style["bottom"], style["height"]
    top = bottom + height
    low = min(bottom, sill) if sill is not None else bottom
    cab_len, cab_h, cab_z = style["cabin"]
    bevel = style.get("bevel", min(0.14, height * 0.28))
    roof = style.get("roof", [0.86, 0.62])
    roof_shift = style.get("roofShift", -0.08 * cab_len)
    cab_w = width - 0.14
    cab_y = top + cab_h / 2 - 0.02

    def cabin_at(f):
        """Width, length and z centre of the cabin at a share f of its height."""
        return (cab_w * (1 + (roof[0] - 1) * f), cab_len * (1 + (roof[1] - 1) * f), cab_z + roof_shift * f)

    # The glass band: a little proud of the cabin from its sill to just under the roof.
    f0, f1 = 0.1, 0.82
    w0, l0, z0 = cabin_at(f0)
    w1, l1, z1 = cabin_at(f1)
    glass_h = cab_h * (f1 - f0)
    rw, rl, rz = cabin_at(1.0)
    nose = length / 2
    front_of_cabin = nose - style["bonnet"] if "bonnet" in style else cab_z + cab_len / 2
    parts = [
        obj("Body", comps=[hull([width, top - low, length], paint, [0, (top + low) / 2, 0], bevel, [0.97, 0.98])]),
        # The bonnet: a panel from the screen to the nose, its front edge rounded off.
        obj("Bonnet", comps=[hull([width * 0.9, 0.05, nose - front_of_cabin], paint,
                                  [0, top + 0.015, (nose + front_of_cabin) / 2 - 0.05], 0.02, [0.96, 0.9])]),
        obj("Cabin", comps=[hull([cab_w, cab_h, cab_len], paint, [0, cab_y, cab_z], 0.05, roof, roof_shift)]),
        obj("Windows", comps=[hull([w0 + 0.04, glass_h, l0 + 0.04], GLASS, [0, top + cab_h * (f0 + f1) / 2 - 0.02, z0],
                                   0.03, [(w1 + 0.04) / (w0 + 0.04), (l1 + 0.04) / (l0 + 0.04)], z1 - z0)]),
        # Pillars between the side windows, in the paint.
        obj("Pillars", comps=[hull([w0 + 0.06, glass_h, 0.14], paint, [0, top + cab_h * (f0 + f1) / 2 - 0.02, (z0 + z1) / 2],
                                   0, [(w1 + 0.06) / (w0 + 0.06), 1])]),
        obj("Roof", comps=[hull([rw + 0.03, 0.06, rl + 0.03], paint, [0, top + cab_h - 0.02, rz], 0.025)]),
        obj("BumperFront", comps=[hull([width + 0.04, 0.2, 0.22], "#2a2a2a", [0, low + 0.12, nose - 0.06], 0.06)]),
        obj("BumperRear", comps=[hull([width + 0.04, 0.2, 0.22], "#2a2a2a", [0, low + 0.12, -nose + 0.06], 0.06)]),
        lamp_pair("Headlights", width, bottom + height * 0.62, nose + 0.005, [0.34, 0.13, 0.05], "#fff6d0"),
        lamp_pair("TailLights", width, bottom + height * 0.68, -nose - 0.005, [0.32, 0.13, 0.05], "#7c1410"),
        # Brighter lamps over the tail lights, switched by CarLights.
        lamp_pair("BrakeLights", width, bottom + height * 0.68, -nose - 0.012, [0.34, 0.15, 0.05], "#ff2a18",
                  active=False),
        lamp_pair("ReverseLights", width - 0.9, bottom + height * 0.68, -nose - 0.012, [0.14, 0.11, 0.05], "#f4f4ff",
                  active=False),
    ]
    if style.get("bed"):
        # A pickup's open load bed at the back: a dark floor, two sides and a tailgate.
        b, wall = style["bed"], 0.34
        z = -nose + b / 2
        parts += [
            obj("BedFloor", comps=[mesh("Box", [width - 0.2, 0.04, b - 0.1], "#2a2a2a", center=[0, top + 0.01, z])]),
            obj("BedSideL", comps=[hull([0.1, wall, b], paint, [-width / 2 + 0.05, top + wall / 2, z], 0.03)]),
            obj("BedSideR", comps=[hull([0.1, wall, b], paint, [width / 2 - 0.05, top + wall / 2, z], 0.03)]),
            obj("Tailgate", comps=[hull([width, wall, 0.1], paint, [0, top + wall / 2, -nose + 0.05], 0.03)]),
        ]
    if style.get("spoiler"):
        parts.append(obj("Spoiler", comps=[mesh("Box", [width - 0.1, 0.06, 0.35], "#1e1e1e",
                                                center=[0, top + 0.28, -length / 2 + 0.25])]))
        for side in (-1, 1):
            parts.append(obj("SpoilerPost%s" % ("L" if side < 0 else "R"), comps=[
                mesh("Box", [0.06, 0.26, 0.12], "#1e1e1e", center=[side * (width / 2 - 0.3), top + 0.13, -length / 2 + 0.25])]))
    if style.get("stripe"):
        parts.append(obj("Stripe", comps=[mesh("Box", [0.35, 0.02, nose - front_of_cabin - 0.1], style["stripe"],
                                               center=[0, top + 0.05, (nose + front_of_cabin) / 2 - 0.05])]))
    return parts


def car_lights():
    return comp("CarLights", brakeLights="/BrakeLights", reverseLights="/ReverseLights")


SMOKE = ["Smoke" + n for n in WHEEL_NAMES]


def effects(style, sill):
    """Exhaust flames for the nitro and a smoke puff per tyre (CarEffects moves
    each to its tyre's contact), and the component that drives them."""
    nose, low = style["length"] / 2, min(style["bottom"], sill)
    x = style["width"] / 2 - 0.35
    flame = dict(rate=70, lifetime=0.22, startSize=0.42, endSize=0.12, startColor=[0.55, 0.8, 1, 0.95],
                 endColor=[1, 0.45, 0.1, 0], velocity=[0, 0.2, -7], spread=0.4, rise=0, additive=True,
                 inherit=1, maxParticles=24)
    smoke = dict(rate=30, lifetime=1.4, startSize=0.5, endSize=2.6, startColor=[0.88, 0.88, 0.88, 0.7],
                 endColor=[0.92, 0.92, 0.92, 0], spread=0.7, rise=0.7, inherit=0.3, maxParticles=40)
    parts = [obj("Nitro" + side, pos=[sx * x, low + 0.16, -nose - 0.08], comps=[comp("ParticleEmitter", **flame)])
             for side, sx in (("L", -1), ("R", 1))]
    parts += [obj(n, comps=[comp("ParticleEmitter", **smoke)]) for n in SMOKE]
    driver = comp("CarEffects", nitroFlames=["/NitroL:ParticleEmitter", "/NitroR:ParticleEmitter"],
                  tyreSmoke=["/%s:ParticleEmitter" % n for n in SMOKE])
    return driver, parts


# The player's cars: what the garage sells, by index, cheapest first (car 0 is
# owned from the first start). Each differs in silhouette and in how it drives:
# weight, power and top speed, grip and steering lock, suspension, drive and
# nitro. "name" and "price" are the garage's; the garage's stat bars come from
# the tuning through garage_stats(), so they tell the truth about the car.
PLAYER_CARS = [
    {
        "prefab": "CompactCar", "engine": "engine_hatch", "name": "HATCH", "price": 0, "paint": "#f0b818", "mass": 950,
        "style": {"length": 3.6, "width": 1.58, "bottom": 0.4, "height": 0.56, "bonnet": 0.8,
                  "cabin": [2.1, 0.62, -0.15]},
        "tuning": {"maxEngineForce": 5600, "topSpeed": 165, "drivetrain": "FrontWheels", "grip": 2.4,
                   "maxSteerAngle": 38, "corneringGrip": 11, "steerSpeed": 170, "brakeForce": 11000,
                   "nitroForceFactor": 1.5, "nitroTopSpeedBonus": 30, "nitroSpendRate": 30,
                   "wheelRadius": 0.32, "halfTrack": 0.75, "frontAxle": 1.1, "rearAxle": -1.05},
    },
    {
        "prefab": "SaloonCar", "engine": "engine_saloon", "name": "SALOON", "price": 2500, "paint": "#e8e8e4", "mass": 1300,
        "style": {"length": 4.5, "width": 1.78, "bottom": 0.4, "height": 0.55, "bonnet": 1.3,
                  "cabin": [2.2, 0.55, -0.2], "boot": True},
        "tuning": {"maxEngineForce": 8400, "topSpeed": 190, "drivetrain": "FrontWheels", "grip": 2.3,
                   "maxSteerAngle": 35, "corneringGrip": 10.5, "brakeForce": 15000,
                   "nitroForceFactor": 1.6, "nitroTopSpeedBonus": 35,
                   "wheelRadius": 0.34, "halfTrack": 0.8, "frontAxle": 1.4, "rearAxle": -1.35},
    },
    {
        "prefab": "PickupTruck", "engine": "engine_pickup", "name": "PICKUP", "price": 5000, "paint": "#3a8a4a", "mass": 1850,
        "style": {"length": 4.9, "width": 1.9, "bottom": 0.55, "height": 0.62, "bonnet": 1.2,
                  "cabin": [1.7, 0.7, 0.55], "bed": 1.9},
        "tuning": {"maxEngineForce": 11500, "topSpeed": 175, "drivetrain": "AllWheels", "grip": 2.5,
                   "maxSteerAngle": 33, "corneringGrip": 9, "steerSpeed": 130, "brakeForce": 20000,
                   "suspensionStiffness": 28, "suspensionRestLength": 0.38, "maxSuspensionTravel": 0.34,
                   "wheelHeight": 0.55, "nitroForceFactor": 1.45, "nitroTopSpeedBonus": 30,
                   "nitroRefillRate": 6, "wheelRadius": 0.42, "halfTrack": 0.86, "frontAxle": 1.55,
                   "rearAxle": -1.45},
    },
    {
        "prefab": "MuscleCar", "engine": "engine_muscle", "name": "MUSCLE", "price": 9000, "paint": "#1f5fc4", "mass": 1500,
        "style": {"length": 4.6, "width": 1.82, "bottom": 0.42, "height": 0.58, "bonnet": 1.6,
                  "cabin": [2.0, 0.5, -0.45], "stripe": "#f0c020"},
        "tuning": {"maxEngineForce": 10500, "topSpeed": 210, "drivetrain": "RearWheels", "grip": 2.1,
                   "maxSteerAngle": 32, "brakeForce": 16000, "nitroForceFactor": 1.8,
                   "nitroTopSpeedBonus": 45, "nitroSpendRate": 20, "wheelRadius": 0.38,
                   "halfTrack": 0.86, "frontAxle": 1.45, "rearAxle": -1.4},
    },
    {
        "prefab": "SportCar", "engine": "engine_sports", "name": "SPORTS", "price": 15000, "paint": "#d42a1e", "mass": 1150,
        "style": {"length": 4.2, "width": 1.76, "bottom": 0.36, "height": 0.46, "bonnet": 1.4,
                  "cabin": [1.8, 0.44, -0.3], "spoiler": True, "stripe": "#f2f2f2"},
        "tuning": {"maxEngineForce": 9200, "topSpeed": 240, "drivetrain": "AllWheels", "grip": 2.7,
                   "maxSteerAngle": 36, "corneringGrip": 13, "steerSpeed": 190, "brakeForce": 17000,
                   "suspensionStiffness": 45, "suspensionRestLength": 0.26, "maxSuspensionTravel": 0.2,
                   "nitroForceFactor": 1.7, "nitroTopSpeedBonus": 55, "nitroRefillRate": 5,
                   "wheelRadius": 0.35, "halfTrack": 0.82, "frontAxle": 1.35, "rearAxle": -1.3},
    },
]

# Tuning values a car leaves out take the vehicle's defaults.
TUNING_DEFAULTS = {"maxEngineForce": 7000, "topSpeed": 180, "maxSteerAngle": 35, "maxSuspensionTravel": 0.25,
                   "suspensionRestLength": 0.3, "wheelHeight": 0.45, "nitroForceFactor": 1.6,
                   "nitroTopSpeedBonus": 40}


def tuning_value(car, name):
    return car["tuning"].get(name, TUNING_DEFAULTS[name])


def garage_stats(car):
    """The garage's four bar fractions, 0..1, from the car's real tuning: power
    for its weight, steering lock, suspension travel and nitro boost."""
    def bar(value, low, high):
        return round(min(1.0, max(0.05, (value - low) / (high - low))), 2)
    power = tuning_value(car, "maxEngineForce") / car["mass"]
    nitro = (tuning_value(car, "nitroForceFactor") - 1) + tuning_value(car, "nitroTopSpeedBonus") / 100
    return {
        "engineTorque": bar(power, 4.0, 9.0),
        "steeringSensitivity": bar(tuning_value(car, "maxSteerAngle"), 28, 40),
        "suspensionDistance": bar(tuning_value(car, "maxSuspensionTravel") + tuning_value(car, "suspensionRestLength"),
                                  0.35, 0.75),
        "nos": bar(nitro, 0.6, 1.35),
    }


def wheel_y(car):
    """Wheel centres at rest: the mount height less the suspension's rest length."""
    return tuning_value(car, "wheelHeight") - tuning_value(car, "suspensionRestLength")


def player_wheels(car):
    t, y = car["tuning"], wheel_y(car)
    return [wheel(n, [(-1 if i % 2 == 0 else 1) * t["halfTrack"], y, t["frontAxle"] if i < 2 else t["rearAxle"]],
                  t["wheelRadius"], 0.26) for i, n in enumerate(WHEEL_NAMES)]


def player_body(car):
    # The paint reaches down to just above the wheel centres.
    return body_parts(car["style"], car["paint"], wheel_y(car) + 0.04)


def display_car_prefab(car):
    """The model of a player's car without its physics, standing on its origin:
    for the splash screen and showrooms."""
    model = obj("Model", pos=[0, car["tuning"]["wheelRadius"] - wheel_y(car), 0],
                children=player_body(car) + player_wheels(car))
    return obj("Show" + car["prefab"], children=[model])


def car_sounds(car):
    """The car's three sound sources: its engine's note, the tyres and knocks."""
    return [
        obj("Engine", comps=[comp("AudioSource", clip=car["engine"], loop=True)]),
        obj("Tyres", comps=[comp("AudioSource", clip="tyre_screech", loop=True)]),
        obj("Knock", comps=[comp("AudioSource", clip="thump")]),
    ]


def player_car_prefab(car):
    t, s = car["tuning"], car["style"]
    bottom, height = s["bottom"], s["height"]
    driver, emitters = effects(s, wheel_y(car) + 0.04)
    return obj(car["prefab"], comps=[
        comp("Rigidbody", mass=car["mass"], centerOfMass=[0, 0.35, 0]),
        box_collider([s["width"], height + 0.15, s["length"]], center=[0, bottom + (height + 0.15) / 2 + 0.05, 0]),
        comp("VehicleController", isPlayer=True, tuning=t, wheels=["/" + n for n in WHEEL_NAMES]),
        comp("PlayerScript"),
        comp("ShadowCaster"),
        car_lights(),
        comp("CarAudio", engine="/Engine:AudioSource", tyres="/Tyres:AudioSource", knock="/Knock:AudioSource"),
        driver,
    ], children=player_body(car) + player_wheels(car) + car_sounds(car) + emitters)


TRAFFIC_STYLES = [
    ("TrafficSedan", "#e8e8e4", {"length": 4.3, "width": 1.8, "bottom": 0.3, "height": 0.6, "cabin": [2.2, 0.55, -0.2]}),
    ("TrafficTaxi", "#f2c21b", {"length": 4.4, "width": 1.8, "bottom": 0.3, "height": 0.62, "cabin": [2.2, 0.55, -0.2]}),
    ("TrafficHatch", "#3a9a55", {"length": 3.8, "width": 1.72, "bottom": 0.3, "height": 0.62, "cabin": [2.3, 0.6, -0.3]}),
    ("TrafficVan", "#6d7b8c", {"length": 4.8, "width": 1.95, "bottom": 0.32, "height": 1.0, "cabin": [3.2, 0.6, -0.6]}),
    ("TrafficCoupe", "#8a1c2c", {"length": 4.2, "width": 1.8, "bottom": 0.28, "height": 0.55, "cabin": [1.9, 0.5, -0.3]}),
]


def traffic_car_prefab(name, paint, style):
    # The origin is on the road; the wheels stand on it.
    radius = 0.33
    length = style["length"]
    lifted = dict(style)
    wheels = [wheel(n, [(-1 if i % 2 == 0 else 1) * (style["width"] / 2 - 0.12), radius,
                        (length / 2 - 0.85) * (1 if i < 2 else -1)], radius, 0.24)
              for i, n in enumerate(WHEEL_NAMES)]
    top = style["bottom"] + style["height"] + style["cabin"][1]
    half = [style["width"] / 2, top / 2, length / 2]
    return obj(name, comps=[
        comp("Rigidbody", isKinematic=True, mass=1300),
        box_collider([style["width"], top - 0.2, length], center=[0, 0.2 + (top - 0.2) / 2, 0]),
        comp("TrafficCar", halfSize=half, wheels=["/" + n for n in WHEEL_NAMES], wheelRadius=radius),
        comp("ShadowCaster"),
        car_lights(),
    ], children=body_parts(lifted, paint) + wheels)


def static_meshes(node):
    """The same object tree with every mesh marked static, to be batched."""
    for c in node.get("components", []):
        if c["type"] == "MeshRenderer":
            c["fields"]["static"] = True
    for child in node.get("children", []):
        static_meshes(child)
    return node


def parked_car_prefab(name, paint, style):
    """A traffic car that stays where it was parked: its model and a solid box, no body."""
    car = traffic_car_prefab(name, paint, style)
    solid = [c for c in car["components"] if c["type"] == "BoxCollider"]
    car["name"] = "Parked" + name[len("Traffic"):]
    car["components"] = solid + [comp("ShadowCaster")]
    return static_meshes(car)


def prefabs():
    """Every prefab file: name -> content."""
    out = {c["prefab"]: player_car_prefab(c) for c in PLAYER_CARS}
    out.update({"Show" + c["prefab"]: display_car_prefab(c) for c in PLAYER_CARS})
    for name, paint, style in TRAFFIC_STYLES:
        out[name] = traffic_car_prefab(name, paint, style)
        parked = parked_car_prefab(name, paint, style)
        out[parked["name"]] = parked
    return out
