# SPDX-License-Identifier: MIT
"""The play screen: cash and XP, the minimap, the nitro gauge, the pause button
and panel (resume, home, control layout, sound and music), the on-screen
driving controls of each layout, the parking guide, the count-down and the two
result screens. Sizes are reference units of the 1920x1080 canvas.
"""
from .parts import (obj, comp, rect, image, text, button, label, ui_button, panel, full_screen)

GM = "/Manager:GameManager"
HUD = "/Canvas/Hud"
DARK = "#10141acc"
PANEL = "#1b2330e6"
ACCENT = "#f5b82e"
GREEN = "#2fae5a"
RED = "#d24a3a"
BLUE = "#3a7bd5"
PAD = "#ffffff40"


def top_left():
    # Everything along the top starts below where the ad banner stands.
    return [
        panel("CashPanel", [330, 80], [30, -130], DARK, anchor=(0, 1), radius=20, children=[
            obj("Coin", comps=[rect([50, 50], [40, 0], anchor=(0, 0.5)), image(ACCENT, 25, raycast=False)]),
            obj("Cash", comps=[rect([240, 70], [-15, 0], anchor=(1, 0.5)), text("0 $", 44, "#ffffff", True, "MiddleRight")]),
        ]),
        panel("XPPanel", [330, 70], [30, -225], DARK, anchor=(0, 1), radius=20, children=[
            obj("Badge", comps=[rect([70, 44], [50, 0], anchor=(0, 0.5)), image(BLUE, 12, raycast=False)],
                children=[label("Label", "XP", 30)]),
            obj("XP", comps=[rect([200, 60], [-15, 0], anchor=(1, 0.5)), text("0", 40, "#ffffff", True, "MiddleRight")]),
        ]),
        obj("CashAdd", active=False, comps=[rect([200, 60], [380, -130], anchor=(0, 1)), text("+0", 44, ACCENT, True, "MiddleLeft"),
                                            comp("AutoHide", showTime=2.0)]),
        obj("XPAdd", active=False, comps=[rect([200, 60], [380, -230], anchor=(0, 1)), text("+0", 40, "#8fc1ff", True, "MiddleLeft"),
                                          comp("AutoHide", showTime=2.0)]),
        panel("SpeedPanel", [330, 70], [30, -310], DARK, anchor=(0, 1), radius=20, children=[
            obj("Speed", comps=[rect([300, 60], [0, 0]), text("0 km/h", 40, "#ffffff", True), comp("Speedometer")]),
        ]),
    ]


def minimap():
    """miniMapCamera of the manager: the map shown and hidden with the mode."""
    return obj("MiniMapView", comps=[rect([380, 380], [-30, -130], anchor=(1, 1)), image(DARK, 24, raycast=False)], children=[
        obj("Map", comps=[rect([356, 356], [0, 0]), {"type": "RawImage", "fields": {"texture": "minimap", "raycastTarget": False}}]),
        obj("Player", rot=[0, 0, 45], comps=[rect([24, 24], [0, 0]), image("#ffe040", 3, raycast=False)]),
    ])


def centre_top():
    return [
        # Below where a banner may stand across the top of the screen.
        # Between the panels on the left and the minimap on the right at any
        # width, below the banner and above the pause button: a line too long for a
        # narrow screen wraps in two instead of running under them.
        obj("MissionInfo", comps=[comp("RectTransform", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1],
                                       sizeDelta=[-810, 110], anchoredPosition=[-25, -110]),
                                  text("", 40, "#ffffff", True)]),
        obj("PlayerPos", comps=[rect([400, 60], [0, -200], anchor=(0.5, 1)), text("", 40, ACCENT, True)]),
        # Each number shows until the next; "GO!" goes after its show time.
        obj("CountDown", active=False, comps=[rect([600, 220], [0, 260]), text("3", 170, ACCENT, True),
                                              comp("AutoHide", showTime=1.4)]),
        # Beside the minimap, below the mission line.
        ui_button("PauseButton", [110, 110], [-440, -230], DARK, "II", GM, "Pause", anchor=(1, 1), caption_size=48),
        ui_button("ResetCar", [230, 90], [-570, -280], BLUE, "RESET", "/Stunt:ImpossibleTrack", "ResetPos",
                  anchor=(1, 1), active=False, caption_size=36),
        obj("DiscardMission", active=False),
    ]


def nitro():
    return panel("NitroPanel", [520, 56], [0, 36], DARK, anchor=(0.5, 0), radius=16, children=[
        obj("Nitro", comps=[rect([500, 36], [0, 0]), image("#35c6f0", 10, raycast=False, filled=True)]),
        obj("Label", comps=[rect([500, 36], [0, 0]), text("NITRO", 28, "#ffffff", True)]),
    ])


def guide():
    """The parking guide: an arrow at the top while the bay is off screen, a
    marker over it while it is in view."""
    return obj("Guide", comps=[rect(None, stretch=True)], children=[
        obj("Arrow", comps=[rect([10, 10], [0, -230], anchor=(0.5, 1))], children=[
            obj("ArrowImage", active=False, comps=[rect([88, 88], [0, 44]), image(ACCENT, raycast=False, sprite="arrow")]),
        ]),
        obj("ArrowText", active=False, comps=[rect([300, 50], [0, -300], anchor=(0.5, 1)), text("", 36, "#ffffff", True)]),
        obj("Marker", active=False, comps=[rect([56, 56], [0, 0], anchor=(0, 0)), image(ACCENT, 28, raycast=False)], children=[
            obj("MarkerText", comps=[rect([260, 50], [0, 60]), text("", 34, "#ffffff", True)]),
        ]),
    ])


def pedal(name, size, pos, colour, caption):
    return obj(name, comps=[rect(size, pos, anchor=(1, 0)), image(colour, 30), comp("Button")],
               children=[label("Label", caption, 34)])


def right_pedals():
    return [
        pedal("Throttle", [210, 280], [-60, 60], "#2fae5a99", "GAS"),
        pedal("Brake", [210, 200], [-300, 60], "#d24a3a99", "BRAKE"),
        pedal("Handbrake", [170, 110], [-320, 290], PAD, "HAND"),
        pedal("Nitro", [210, 110], [-60, 370], "#35c6f099", "NOS"),
    ]


def layout_binding(root, left_right=True, wheel=False):
    b = {"root": root, "throttle": root + "/Throttle:Button", "brake": root + "/Brake:Button",
         "handbrake": root + "/Handbrake:Button", "nitro": root + "/Nitro:Button"}
    if left_right:
        b["left"] = root + "/Left:Button"
        b["right"] = root + "/Right:Button"
    if wheel:
        b["wheel"] = root + "/Wheel:SteeringWheel"
    return b


def driving():
    arrows = [
        obj("Left", comps=[rect([200, 200], [60, 60], anchor=(0, 0)), image(PAD, 40), comp("Button")],
            children=[label("Label", "<", 90)]),
        obj("Right", comps=[rect([200, 200], [290, 60], anchor=(0, 0)), image(PAD, 40), comp("Button")],
            children=[label("Label", ">", 90)]),
    ]
    # Pivoted on its centre, which it turns about; placed 60 and 50 in from the corner.
    wheel = obj("Wheel", comps=[rect([360, 360], [240, 230], anchor=(0, 0), pivot=(0.5, 0.5)), image("#ffffff30", 180),
                                comp("SteeringWheel")], children=[
        obj("Rim", comps=[rect([300, 300], [0, 0]), image("#20242ccc", 150, raycast=False)]),
        obj("Bar", comps=[rect([300, 44], [0, 0]), image("#d0d4da", 14, raycast=False)]),
        obj("Hub", comps=[rect([90, 90], [0, 0]), image(ACCENT, 45, raycast=False)]),
        obj("Top", comps=[rect([24, 60], [0, 120]), image(RED, 6, raycast=False)]),
    ])
    return obj("Driving", comps=[rect(None, stretch=True)], children=[
        obj("Buttons", comps=[rect(None, stretch=True)], children=arrows + right_pedals()),
        obj("Tilt", active=False, comps=[rect(None, stretch=True)], children=right_pedals() + [
            obj("Hint", comps=[rect([400, 60], [60, 60], anchor=(0, 0)), text("TILT TO STEER", 32, "#ffffffaa", True, "MiddleLeft")])]),
        obj("Wheel", active=False, comps=[rect(None, stretch=True)], children=[wheel] + right_pedals()),
    ])


def switch_pair(name, y, on_op, off_op):
    """One row of the pause panel: ON shows while on, a press turns it off."""
    return [
        obj(name + "Caption", comps=[rect([260, 80], [-300, y]), text(name.upper(), 40, "#ffffff", True, "MiddleLeft")]),
        ui_button(name + "On", [260, 80], [120, y], GREEN, "ON", GM, off_op),
        ui_button(name + "Off", [260, 80], [120, y], "#5a5f68", "OFF", GM, on_op, active=False),
    ]


def pause():
    rows = [
        obj("Title", comps=[rect([700, 100], [0, 300]), text("PAUSED", 80, "#ffffff", True)]),
        ui_button("Resume", [250, 100], [-270, 170], GREEN, "RESUME", GM, "Resume"),
        ui_button("Restart", [250, 100], [0, 170], BLUE, "RESTART", GM, "Restart"),
        ui_button("Home", [250, 100], [270, 170], "#5a5f68", "HOME", GM, "Home"),
        obj("ControlsCaption", comps=[rect([700, 60], [0, 60]), text("CONTROLS", 36, "#c8d0dc", True)]),
        # Opens the touch-layout editor over the controls themselves.
        ui_button("EditLayout", [190, 64], [330, 70], ACCENT, "EDIT", HUD + "/LayoutEditor:TouchLayoutEditor", "Open",
                  caption_size=32, caption_colour="#1b1b1b"),
        ui_button("LayoutButtons", [220, 90], [-240, -20], BLUE, "BUTTONS", GM, "Buttons", caption_size=34, children=[
            obj("Outline", comps=[rect([236, 106], [0, 0]), image("#ffd23c66", 28, raycast=False)])]),
        ui_button("LayoutTilt", [220, 90], [0, -20], BLUE, "TILT", GM, "Gyro", caption_size=34),
        ui_button("LayoutWheel", [220, 90], [240, -20], BLUE, "WHEEL", GM, "Steering", caption_size=34),
    ]
    rows += switch_pair("Sound", -140, "SoundOn", "SoundOff")
    rows += switch_pair("Music", -250, "MusicOn", "MusicOff")
    return full_screen("Pause", "#00000099", active=False, children=[
        panel("Box", [900, 760], [0, 0], PANEL, radius=36, raycast=True, children=rows)])


LAYOUT_NAMES = ["BUTTONS", "TILT", "WHEEL"]


def touch_layouts(root):
    """TouchLayouts over the three layouts of driving(): the controls the editor
    arranges, and the steering pair that keeps its order when mirrored."""
    return comp("TouchLayouts", layouts=[
        {"root": root + "/Buttons", "left": root + "/Buttons/Left", "right": root + "/Buttons/Right"},
        {"root": root + "/Tilt"},
        {"root": root + "/Wheel"},
    ])


def layout_editor(path, layouts, return_to, preview=None):
    """The touch-layout editor at `path`: a see-through screen that takes the
    drags over the controls, the frame round the chosen one, and a bar along
    the top with the layouts, the size, mirror and reset buttons and DONE."""
    e = path + ":TouchLayoutEditor"
    bar = path + "/Bar"
    tabs = [ui_button("Tab" + name.capitalize(), [180, 90], [-590 + 190 * i, -40], BLUE, name, e, "EditLayout",
                      argument=i, caption_size=32, children=[
                          obj("Outline", comps=[rect([196, 106], [0, 0]), image("#ffd23c66", 28, raycast=False)])]
                      if i == 0 else None)
            for i, name in enumerate(LAYOUT_NAMES)]
    buttons = tabs + [
        ui_button("Smaller", [100, 90], [-55, -40], DARK, "-", e, "Smaller", caption_size=60),
        ui_button("Bigger", [100, 90], [55, -40], DARK, "+", e, "Bigger", caption_size=60),
        ui_button("Mirror", [190, 90], [215, -40], DARK, "MIRROR", e, "Mirror", caption_size=32),
        ui_button("Reset", [170, 90], [405, -40], RED, "RESET", e, "ResetLayout", caption_size=32),
        ui_button("Done", [220, 90], [620, -40], GREEN, "DONE", e, "Close", caption_size=36),
    ]
    fields = dict(layouts=layouts, returnTo=return_to, selection=path + "/Selection:RectTransform",
                  caption=bar + "/Caption:Text", tabs=[bar + "/Tab" + n.capitalize() for n in LAYOUT_NAMES],
                  tabOutline=bar + "/TabButtons/Outline", layoutNames=LAYOUT_NAMES)
    if preview:
        fields["preview"] = preview
    editor = full_screen(path.rsplit("/", 1)[1], "#0000002e", active=False, children=[
        obj("Selection", active=False, comps=[rect([100, 100], [0, 0], anchor=(0, 0)),
                                             image("#ffd23c59", 24, raycast=False)]),
        # Below where the ad banner stands, and right of the cash and XP corner.
        panel("Bar", [1520, 210], [-30, -130], PANEL, anchor=(1, 1), radius=30, raycast=True, children=[
            obj("Caption", comps=[rect([1480, 60], [0, 58]), text("", 36, "#ffffff", True)]),
        ] + buttons),
    ])
    editor["components"].append(comp("TouchLayoutEditor", **fields))
    return editor


def reward_rows(prefix_caption):
    """The figures of a result screen: what was paid (or the base points of a
    failure, which pays nothing), the time bonus (the seconds taken), and the
    total they add up to."""
    return [
        obj("RewardCaption", comps=[rect([360, 70], [-170, 130]), text(prefix_caption, 40, "#c8d0dc", True, "MiddleLeft")]),
        obj("Reward", comps=[rect([300, 70], [200, 130]), text("0", 48, ACCENT, True, "MiddleRight")]),
        obj("BonusCaption", comps=[rect([360, 70], [-170, 40]), text("TIME BONUS", 40, "#c8d0dc", True, "MiddleLeft")]),
        obj("Bonus", comps=[rect([300, 70], [200, 40]), text("0", 48, "#ffffff", True, "MiddleRight")]),
        obj("TotalCaption", comps=[rect([360, 70], [-170, -50]), text("TOTAL", 40, "#c8d0dc", True, "MiddleLeft")]),
        obj("Total", comps=[rect([300, 70], [200, -50]), text("0", 56, ACCENT, True, "MiddleRight")]),
    ]


def leaving(button_obj):
    """A result screen's button that leaves it also takes the screen's large banner
    away, so it never stays over the controls of the screens that follow."""
    for c in button_obj["components"]:
        if c["type"] == "Button":
            c["fields"]["onClick"].insert(0, {"target": HUD + ":UI_Manager", "operation": "HideResultBanner"})
    return button_obj


def results():
    complete = full_screen("Complete", "#00000099", active=False, children=[
        panel("Box", [900, 700], [0, 0], PANEL, radius=36, raycast=True, children=[
            obj("Title", comps=[rect([800, 110], [0, 250]), text("LEVEL COMPLETE", 76, GREEN, True)]),
        ] + reward_rows("REWARD") + [
            # No retry here: the level has already moved on, so it would play the next one.
            leaving(ui_button("Next", [250, 100], [290, -230], GREEN, "NEXT", GM, "Next")),
            leaving(ui_button("Home", [250, 100], [-290, -230], "#5a5f68", "HOME", GM, "Home")),
            # Plays the level just completed back, then the menu comes.
            leaving(ui_button("Watch", [250, 100], [0, -230], BLUE, "REPLAY", GM, "WatchReplay")),
            # Its caption becomes what the video pays when the screen shows.
            ui_button("Reward2x", [360, 70], [0, -130], ACCENT, "+ CASH", GM, "FreeReward_Cash",
                      caption_colour="#1b1b1b", caption_size=34),
            obj("EarnedCash", comps=[rect([400, 50], [0, 190]), text("", 32, ACCENT, True)]),
        ])])
    fail = full_screen("Fail", "#00000099", active=False, children=[
        panel("Box", [900, 700], [0, 0], PANEL, radius=36, raycast=True, children=[
            obj("Title", comps=[rect([800, 110], [0, 250]), text("MISSION FAILED", 76, RED, True)]),
        ] + reward_rows("POINTS") + [
            leaving(ui_button("Restart", [300, 100], [170, -230], BLUE, "RETRY", GM, "Restart")),
            leaving(ui_button("Home", [300, 100], [-170, -230], "#5a5f68", "HOME", GM, "Home")),
        ])])
    dialog = panel("Dialog", [900, 420], [0, 100], PANEL, radius=30, raycast=True, active=False, children=[
        obj("Heading", comps=[rect([820, 90], [0, 130]), text("", 56, ACCENT, True)]),
        obj("Summary", comps=[rect([820, 160], [0, 10]), text("", 36, "#ffffff")]),
        ui_button("Ok", [220, 90], [0, -140], GREEN, "OK", HUD + "/Dialog:DisableObject", "SleepObj"),
    ])
    dialog["components"].append(comp("DisableObject"))
    return [complete, fail, dialog]


def replay_bar():
    """The controls over a level watched again (ReplayControls). They take no
    presses of their own: the level's recorded presses must reach what lay
    under them when it was played."""
    def control(name, x, width, caption, colour):
        return obj(name, comps=[rect([width, 80], [x, 0]), image(colour, 18, raycast=False)],
                   children=[label("Label", caption, 36)])
    return panel("ReplayBar", [700, 104], [0, 170], DARK, anchor=(0.5, 0), radius=24, active=False, children=[
        obj("Caption", comps=[rect([150, 80], [-265, 0]), text("REPLAY", 30, ACCENT, True)]),
        control("Speed1", -110, 110, "1\u00d7", "#3b4049"),
        control("Speed2", 10, 110, "2\u00d7", "#3b4049"),
        control("Speed4", 130, 110, "4\u00d7", "#3b4049"),
        control("Skip", 275, 150, "SKIP", RED),
    ])


def replay_controls():
    bar = HUD + "/ReplayBar"
    return comp("ReplayControls", bar=bar, speeds=[bar + "/Speed%d:Image" % n for n in (1, 2, 4)])


def ui_manager():
    h = HUD
    return comp(
        "UI_Manager",
        cashBar=h + "/CashPanel/Cash:Text", xpBar=h + "/XPPanel/XP:Text", xpAdds=h + "/XPAdd:Text",
        cashAdd=h + "/CashAdd:Text", missionInfo=h + "/MissionInfo:Text",
        earnedCash_txt=h + "/Complete/Box/EarnedCash:Text", pause_UI=h + "/Pause",
        reward_2x_button=h + "/Complete/Box/Reward2x", fadeScreen=h + "/Fade", gamePlay_UI=h + "/GamePlay",
        garage_UI=h + "/Garage", carInfo_UI=h + "/CarInfo", DialogeBox=h + "/Dialog",
        LoadingScreen=h + "/LoadingScreen", resetCarButton=h + "/ResetCar",
        discardMissionButton=h + "/DiscardMission", heading=h + "/Dialog/Heading:Text",
        summary=h + "/Dialog/Summary:Text", countDownTxt=h + "/CountDown:Text", _playePos=h + "/PlayerPos:Text",
        parkingMission_button=h + "/ParkingMissionButton", sprintMission_button=h + "/SprintMissionButton",
        megaRampMission_button=h + "/MegaRampMissionButton", deliveryMission_button=h + "/DeliveryMissionButton",
        adMission_button=h + "/AdMissionButton", missionCompleteScreen=h + "/Complete",
        missionFailScreen=h + "/Fail", levelRreward=h + "/Complete/Box/Reward:Text",
        bonusReward=h + "/Complete/Box/Bonus:Text", totalReward=h + "/Complete/Box/Total:Text",
        levelfailRreward=h + "/Fail/Box/Reward:Text", failbonusReward=h + "/Fail/Box/Bonus:Text",
        totalfailReward=h + "/Fail/Box/Total:Text",
    )


def canvas():
    # Objects the manager names that this screen does not show.
    unused = [obj(n, active=False) for n in ("Fade", "GamePlay", "Garage", "CarInfo", "LoadingScreen",
                                             "ParkingMissionButton", "SprintMissionButton", "MegaRampMissionButton",
                                             "DeliveryMissionButton", "AdMissionButton")]
    # The flash of a checkpoint taken.
    flash = full_screen("CheckFlash", "#3dd6c455", active=False, raycast=False)
    flash["components"].append(comp("AutoHide", showTime=0.35))
    cover = full_screen("ParkingCover", "#0c1016", active=False, children=[
        obj("Label", comps=[rect([800, 120], [0, 0]), text("LOADING...", 64, "#ffffff", True)])])
    hud = obj("Hud", comps=[ui_manager(), replay_controls(), rect(None, stretch=True)],
              children=[guide(), driving()] + top_left() + [minimap(), nitro()] + centre_top() + unused +
              [flash, pause(), layout_editor(HUD + "/LayoutEditor", "/Controls:TouchLayouts", HUD + "/Pause")] +
              results() + [replay_bar(), cover])
    # Scaled by the screen's height: a phone wider than 16:9 spreads the play
    # screen sideways instead of growing it until the minimap covers the NOS button.
    return obj("Canvas", comps=[comp("Canvas", matchWidthOrHeight=1)], children=[hud])
