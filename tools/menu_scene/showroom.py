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
        stage(), display_car(), garage_cars(),
        obj("DisplayFocus", pos=[DISPLAY[0], 0.9, DISPLAY[2]]),
        obj("TurntableFocus", pos=[TURNTABLE[0], 0.9, TURNTABLE[2]]),
    ])
