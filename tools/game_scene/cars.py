"""The car prefabs: the player's cars (raycast vehicles whose wheels follow the
simulation) and the kinematic traffic cars, each a body, a cabin and four wheels.

The simulation puts each wheel object where its wheel is, turned by the spin
and the steering about the car's axes (x is the axle), so the tyre is a child
turned onto the x axis, and a spoke across the hub makes the spin visible.
"""
from .parts import obj, comp, mesh, box_collider

WHEEL_NAMES = ["FL", "FR", "RL", "RR"]
GLASS = "#2b3440"
TYRE = "#1a1a1a"
RIM = "#b8bcc2"


def wheel(name, pos, radius, width):
    d = radius * 2
    return obj(name, pos=pos, children=[
        obj("Tyre", rot=[0, 0, 90], comps=[mesh("Cylinder", [d, width, d], TYRE, segments=14)]),
        obj("Rim", rot=[0, 0, 90], comps=[mesh("Cylinder", [d * 0.6, width + 0.02, d * 0.6], RIM, segments=10)]),
        obj("Spoke", comps=[mesh("Box", [width + 0.04, d * 0.62, 0.09], "#50545a")]),
    ])


def body_parts(style, paint):
    """Body, cabin, windows and lights for a car whose origin is at wheel-centre
    height minus `lift`; all sizes in metres."""
    length, width, bottom, height = style["length"], style["width"], style["bottom"], style["height"]
    top = bottom + height
    cabin = style["cabin"]  # length, height, offset along z
    parts = [
        obj("Body", comps=[mesh("Box", [width, height, length], paint, center=[0, bottom + height / 2, 0])]),
        obj("Cabin", comps=[mesh("Box", [width - 0.2, cabin[1], cabin[0]], paint,
                                 center=[0, top + cabin[1] / 2, cabin[2]])]),
        # A band of glass just proud of the cabin all round.
        obj("Windows", comps=[mesh("Box", [width - 0.16, cabin[1] * 0.62, cabin[0] + 0.04], GLASS,
                                   center=[0, top + cabin[1] * 0.5, cabin[2]])]),
        obj("Bumper", comps=[mesh("Box", [width + 0.04, 0.18, length + 0.08], "#2a2a2a",
                                  center=[0, bottom + 0.1, 0])]),
        obj("HeadlightL", comps=[mesh("Box", [0.35, 0.14, 0.05], "#fff6d0", unlit=True,
                                      center=[-width / 2 + 0.3, bottom + height * 0.65, length / 2 + 0.01])]),
        obj("HeadlightR", comps=[mesh("Box", [0.35, 0.14, 0.05], "#fff6d0", unlit=True,
                                      center=[width / 2 - 0.3, bottom + height * 0.65, length / 2 + 0.01])]),
        obj("TailLights", comps=[mesh("Box", [width - 0.3, 0.12, 0.05], "#c01818", unlit=True,
                                      center=[0, bottom + height * 0.7, -length / 2 - 0.01])]),
    ]
    if style.get("bonnet"):
        # The bonnet: a panel over the front, its shut line showing against the body.
        b = style["bonnet"]
        parts.append(obj("Bonnet", comps=[mesh("Box", [width - 0.12, 0.05, b], paint,
                                               center=[0, top + 0.02, length / 2 - b / 2 - 0.05])]))
    if style.get("bed"):
        # A pickup's open load bed behind the cab: two sides and a tailgate.
        b, wall = style["bed"], 0.34
        z = -length / 2 + b / 2
        parts += [
            obj("BedFloor", comps=[mesh("Box", [width - 0.2, 0.04, b - 0.1], "#2a2a2a", center=[0, top + 0.01, z])]),
            obj("BedSideL", comps=[mesh("Box", [0.08, wall, b], paint, center=[-width / 2 + 0.04, top + wall / 2, z])]),
            obj("BedSideR", comps=[mesh("Box", [0.08, wall, b], paint, center=[width / 2 - 0.04, top + wall / 2, z])]),
            obj("Tailgate", comps=[mesh("Box", [width, wall, 0.08], paint, center=[0, top + wall / 2, -length / 2 + 0.04])]),
        ]
    if style.get("spoiler"):
        parts.append(obj("Spoiler", comps=[mesh("Box", [width - 0.1, 0.06, 0.35], "#1e1e1e",
                                                center=[0, top + 0.28, -length / 2 + 0.25])]))
    if style.get("stripe"):
        parts.append(obj("Stripe", comps=[mesh("Box", [0.35, 0.02, length + 0.01], style["stripe"],
                                               center=[0, top + 0.005, 0])]))
    return parts


# The player's cars: what the garage sells, by index, cheapest first (car 0 is
# owned from the first start). Each differs in silhouette and in how it drives:
# weight, power and top speed, grip and steering lock, suspension, drive and
# nitro. "name" and "price" are the garage's; the garage's stat bars come from
# the tuning through garage_stats(), so they tell the truth about the car.
PLAYER_CARS = [
    {
        "prefab": "CompactCar", "name": "HATCH", "price": 0, "paint": "#f0b818", "mass": 950,
        "style": {"length": 3.6, "width": 1.58, "bottom": 0.4, "height": 0.56, "bonnet": 0.8,
                  "cabin": [2.1, 0.62, -0.15]},
        "tuning": {"maxEngineForce": 5600, "topSpeed": 165, "drivetrain": "FrontWheels", "grip": 2.4,
                   "maxSteerAngle": 38, "corneringGrip": 11, "steerSpeed": 170, "brakeForce": 11000,
                   "nitroForceFactor": 1.5, "nitroTopSpeedBonus": 30, "nitroSpendRate": 30,
                   "wheelRadius": 0.32, "halfTrack": 0.75, "frontAxle": 1.1, "rearAxle": -1.05},
    },
    {
        "prefab": "SaloonCar", "name": "SALOON", "price": 2500, "paint": "#e8e8e4", "mass": 1300,
        "style": {"length": 4.5, "width": 1.78, "bottom": 0.4, "height": 0.55, "bonnet": 1.3,
                  "cabin": [2.2, 0.55, -0.2], "boot": True},
        "tuning": {"maxEngineForce": 7800, "topSpeed": 190, "drivetrain": "FrontWheels", "grip": 2.3,
                   "maxSteerAngle": 35, "corneringGrip": 10.5, "brakeForce": 15000,
                   "nitroForceFactor": 1.6, "nitroTopSpeedBonus": 35,
                   "wheelRadius": 0.34, "halfTrack": 0.8, "frontAxle": 1.4, "rearAxle": -1.35},
    },
    {
        "prefab": "PickupTruck", "name": "PICKUP", "price": 5000, "paint": "#3a8a4a", "mass": 1850,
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
        "prefab": "MuscleCar", "name": "MUSCLE", "price": 9000, "paint": "#1f5fc4", "mass": 1500,
        "style": {"length": 4.6, "width": 1.82, "bottom": 0.42, "height": 0.58, "bonnet": 1.6,
                  "cabin": [2.0, 0.5, -0.45], "stripe": "#f0c020"},
        "tuning": {"maxEngineForce": 10500, "topSpeed": 210, "drivetrain": "RearWheels", "grip": 2.1,
                   "maxSteerAngle": 32, "brakeForce": 16000, "nitroForceFactor": 1.8,
                   "nitroTopSpeedBonus": 45, "nitroSpendRate": 20, "wheelRadius": 0.38,
                   "halfTrack": 0.86, "frontAxle": 1.45, "rearAxle": -1.4},
    },
    {
        "prefab": "SportCar", "name": "SPORTS", "price": 15000, "paint": "#d42a1e", "mass": 1150,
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


def player_car_prefab(car):
    t, s = car["tuning"], car["style"]
    # Wheel centres at rest: the mount height less the suspension's rest length.
    y = tuning_value(car, "wheelHeight") - tuning_value(car, "suspensionRestLength")
    wheels = [wheel(n, [(-1 if i % 2 == 0 else 1) * t["halfTrack"], y, t["frontAxle"] if i < 2 else t["rearAxle"]],
                    t["wheelRadius"], 0.26) for i, n in enumerate(WHEEL_NAMES)]
    bottom, height = s["bottom"], s["height"]
    return obj(car["prefab"], comps=[
        comp("Rigidbody", mass=car["mass"], centerOfMass=[0, 0.35, 0]),
        box_collider([s["width"], height + 0.15, s["length"]], center=[0, bottom + (height + 0.15) / 2 + 0.05, 0]),
        comp("VehicleController", isPlayer=True, tuning=t, wheels=["/" + n for n in WHEEL_NAMES]),
        comp("PlayerScript"),
        comp("ShadowCaster"),
    ], children=body_parts(s, car["paint"]) + wheels)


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
        comp("TrafficCar", halfSize=half),
        comp("ShadowCaster"),
    ], children=body_parts(lifted, paint) + wheels)


def prefabs():
    """Every prefab file: name -> content."""
    out = {c["prefab"]: player_car_prefab(c) for c in PLAYER_CARS}
    for name, paint, style in TRAFFIC_STYLES:
        out[name] = traffic_car_prefab(name, paint, style)
    return out
