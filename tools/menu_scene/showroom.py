# SPDX-License-Identifier: MIT
"""The menu's 3D backdrop: a plaza with a display car that the main panel's
held camera circles, and the garage's turntable with the player's cars, by
index, that the garage's orbit camera circles. The car models are the
gameplay scene's display models, without their physics.
"""
from game_scene import cars
from game_scene.parts import obj, comp, mesh

# Where the garage's cars stand, and where the main panel's display car stands.
TURNTABLE = [0, 0, 0]
DISPLAY = [-40, 0, 0]
FLOOR = "#3a3d42"


def car_model(car, name, comps=None, active=True):
    """A car as the garage shows it: its display model, turned to show its front."""
    return obj(name, active=active, comps=comps,
               children=[obj("Model", prefab="Show" + car["prefab"], rot=[0, 215, 0])])


def garage_cars():
    """The garage's cars, in the gameplay scene's order; each is shown only
    while the garage shows it."""
    kids = []
    for i, car in enumerate(cars.PLAYER_CARS):
        kids.append(car_model(car, "Car%d" % i, active=False,
                              comps=[comp("CarData", carIndx=i, price=car["price"], **cars.garage_stats(car))]))
    return obj("Cars", pos=[TURNTABLE[0], 0.12, TURNTABLE[2]], children=kids)


def environment():
    return [
        obj("Environment", comps=[comp("EnvironmentSettings", ambientColor=[0.5, 0.54, 0.6, 1],
                                       fogColor=[0.81, 0.9, 0.97, 1], fogStart=60, fogEnd=260,
                                       skyTopColor=[0.37, 0.66, 0.91, 1], skyHorizonColor=[0.81, 0.9, 0.97, 1])]),
        obj("Sun", rot=[40, -35, 0], comps=[comp("DirectionalLight", intensity=1.05)]),
    ]


def stage():
    """The ground, the turntable and the display plinth."""
    return obj("Stage", children=[
        obj("Ground", comps=[mesh("Plane", [240, 1, 240], "#6bb35a", static=True)]),
        obj("Plaza", pos=[-20, 0.01, 0], comps=[mesh("Plane", [90, 1, 40], "#b8b4aa", static=True)]),
        obj("Turntable", pos=TURNTABLE, comps=[mesh("Cylinder", [6.5, 0.24, 6.5], FLOOR, center=[0, 0.06, 0],
                                                    segments=32, static=True)],
            children=[obj("Ring", comps=[mesh("Cylinder", [6.9, 0.1, 6.9], "#f5c542", segments=32, static=True)])]),
        obj("Plinth", pos=DISPLAY, comps=[mesh("Cylinder", [6, 0.24, 6], FLOOR, center=[0, 0.06, 0],
                                               segments=32, static=True)]),
        obj("Wall", pos=[-10, 3, 14], comps=[mesh("Box", [70, 6, 0.5], "#c9c6bd", static=True)]),
    ])


def garage_room():
    """The showroom round the turntable: a tiled floor, walls on three sides, a
    backdrop with the game's stripes, a light strip along the top and lamps on
    poles in the back corners. Open at the front, where the camera stands."""
    x, z = TURNTABLE[0], TURNTABLE[2]
    kids = [
        obj("Floor", pos=[x, 0.02, z + 1], comps=[mesh("Plane", [26, 1, 22], "#2b2e33", static=True)]),
        obj("BackWall", pos=[x, 4, z + 11.5], comps=[mesh("Box", [26, 8, 0.4], "#d9d6cf", static=True)]),
        obj("LeftWall", pos=[x - 13, 4, z + 2.5], comps=[mesh("Box", [0.4, 8, 18], "#cfccc4", static=True)]),
        obj("RightWall", pos=[x + 13, 4, z + 2.5], comps=[mesh("Box", [0.4, 8, 18], "#cfccc4", static=True)]),
        obj("Backdrop", pos=[x, 3.6, z + 11.25], comps=[mesh("Box", [16, 5.6, 0.1], "#1b2330", static=True)]),
        obj("LightStrip", pos=[x, 7.6, z + 11.2], comps=[mesh("Box", [24, 0.3, 0.2], "#fffbe8", static=True, unlit=True)]),
    ]
    # The floor's tile lines and the backdrop's stripes.
    kids += [obj("TileLine%d" % i, pos=[x - 12 + i * 3, 0.025, z + 1], comps=[mesh("Plane", [0.06, 1, 22], "#3a3d42", static=True)])
             for i in range(9)]
    kids += [obj("Stripe%d" % i, pos=[x, 1.6 + i * 0.5, z + 11.18],
                 comps=[mesh("Box", [16, 0.18, 0.05], ("#f5c542", "#e25c2a", "#3dd6c4")[i], static=True, unlit=True)])
             for i in range(3)]
    for name, lx in (("LampLeft", -11.5), ("LampRight", 11.5)):
        kids.append(obj(name, pos=[x + lx, 0, z + 9.5], children=[
            obj("Pole", comps=[mesh("Cylinder", [0.16, 5.5, 0.16], "#2b2b2b", center=[0, 2.75, 0], static=True, segments=8)]),
            obj("Head", pos=[0, 5.6, 0], comps=[mesh("Box", [1.2, 0.5, 0.8], "#fff6d5", static=True, unlit=True)]),
        ]))
    return obj("GarageRoom", children=kids)


def display_car():
    car = cars.PLAYER_CARS[-1]
    return obj("Display", pos=[DISPLAY[0], 0.12, DISPLAY[2]], children=[car_model(car, "Car")])


def cameras():
    """The main panel's held camera round the display car, and the garage's
    orbit camera round the turntable; PanelCamera lets one draw at a time."""
    return [
        obj("MenuCamera", pos=[DISPLAY[0], 2.5, DISPLAY[2] - 9], comps=[
            comp("Camera", isMain=True, fieldOfView=50, nearClipPlane=0.3, farClipPlane=400,
                 backgroundColor=[0.81, 0.9, 0.97, 1]),
            comp("Drag", lookAt="/Showroom/DisplayFocus", distance=10, sensivity=1)]),
        obj("GarageCamera", pos=[TURNTABLE[0], 2.5, TURNTABLE[2] - 7], comps=[
            comp("Camera", fieldOfView=50, nearClipPlane=0.3, farClipPlane=400, depth=1,
                 backgroundColor=[0.81, 0.9, 0.97, 1]),
            comp("OrbitMovement", target="/Showroom/TurntableFocus", distance=8, xSpeed=0.6, ySpeed=0.4,
                 yMinLimit=10, yMaxLimit=40, xpos=-1.2, ypos=0.4, smoothTime=3)]),
    ]


def showroom():
    return obj("Showroom", children=[
        stage(), garage_room(), display_car(), garage_cars(),
        obj("DisplayFocus", pos=[DISPLAY[0], 0.9, DISPLAY[2]]),
        obj("TurntableFocus", pos=[TURNTABLE[0], 0.9, TURNTABLE[2]]),
    ])
