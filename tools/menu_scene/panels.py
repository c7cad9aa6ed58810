# SPDX-License-Identifier: MIT
"""The menu's user interface: the main panel, settings, mode and level
selection, the garage, the dialogs, the cash and XP corner and the keyboard
focus frame. Sizes are reference units of the 1920x1080 canvas; every press
goes to an operation of the menu controller or the garage by name.
"""
from game_scene import cars
from game_scene import hud
from game_scene.parts import obj, comp, rect, image, text, button, label, ui_button, panel, full_screen

MS = "/MainMenu:MainMenuScript"
CS = "/Canvas/Garage:CarSelection"
PREVIEW = "/Canvas/LayoutPreview"
EDITOR = "/Canvas/LayoutEditor:TouchLayoutEditor"
DARK, PANEL, ACCENT, GREEN, RED, BLUE = hud.DARK, hud.PANEL, hud.ACCENT, hud.GREEN, hud.RED, hud.BLUE
GREY = "#5a6270"
DIM = "#000000aa"
LEVEL_BUTTONS = 12
# The ad manager's banner takes the top of the screen; the menu starts below it.
BANNER = 110
# The outside links the menu's controls pass to the link opener.
LINKS = {
    "RateUs": "https://curbside.example.com/rate",
    "MoreGames": "https://curbside.example.com/games",
    "Privacy": "https://curbside.example.com/privacy",
}


def title(value, y=-BANNER - 20, size=96, width=1400):
    return obj("Title", comps=[rect([width, 130], [0, y], anchor=(0.5, 1)), text(value, size, "#ffffff", True)])


def invisible_area(name, comps):
    """A transparent area over the free screen that takes presses."""
    return obj(name, comps=[rect(None, stretch=True), image("#00000000")] + comps)


def main_panel():
    kids = [
        invisible_area("SpinArea", [comp("HoldControl",
                                         onDown=[{"target": "/MenuCamera:Drag", "operation": "OnDown"}],
                                         onUp=[{"target": "/MenuCamera:Drag", "operation": "OnUp"}])]),
        title("CURBSIDE", -BANNER - 10, 120),
        # The main row stands below the showcase car's wheels, at phone sizes too, and the links'
        # row far enough below it that the pad's left and right keep to the main row.
        ui_button("Play", [520, 150], [0, 250], GREEN, "PLAY", MS, "OpenModes", anchor=(0.5, 0), radius=40,
                  caption_size=72),
        ui_button("Garage", [360, 110], [-480, 270], BLUE, "GARAGE", MS, "Garage", anchor=(0.5, 0),
                  caption_size=48),
        ui_button("Settings", [360, 110], [480, 270], GREY, "SETTINGS", MS, "OpenSetting", anchor=(0.5, 0),
                  caption_size=48, argument=True),
        ui_button("FreeCash", [360, 110], [-60, -BANNER - 20], ACCENT, "FREE CASH", MS, "GetFreeCahs_Dialoge",
                  anchor=(1, 1), caption_size=44, caption_colour="#1b1b1b", argument=True),
    ]
    links = [("Rate", "RATE US", "RateUs"), ("More", "MORE GAMES", "MoreGames"), ("Privacy", "PRIVACY", "Privacy")]
    for i, (name, caption, op) in enumerate(links):
        kids.append(ui_button(name, [330, 90], [-400 + 400 * i, 70], DARK, caption, MS, op, anchor=(0.5, 0),
                              caption_size=36, argument=LINKS[op]))
    kids.append(ui_button("Exit", [200, 90], [-40, 70], RED, "EXIT", MS, "OpenExit", anchor=(1, 0),
                          caption_size=40, argument=True))
    return obj("MainPanel", comps=[rect(None, stretch=True)], children=kids)


def switch_faces(name, y, on_op, off_op):
    """The two faces of a switch at one place: the on face turns it off."""
    return [
        ui_button(name + "On", [420, 110], [160, y], GREEN, name.upper() + " ON", MS, off_op, caption_size=44),
        ui_button(name + "Off", [420, 110], [160, y], GREY, name.upper() + " OFF", MS, on_op, caption_size=44,
                  active=False),
        obj(name + "Label", comps=[rect([300, 100], [-260, y]), text(name.upper(), 48, "#ffffff", True, "MiddleLeft")]),
    ]


def settings_panel():
    names = ["LOW", "MEDIUM", "HIGH"]
    # Each slot holds its mark (the level chosen) under its one label.
    slots = [obj("Slot%d" % i, comps=[rect([200, 90], [-220 + 220 * i, 90]), image("#ffffff22", 20, raycast=False)],
                 children=[obj("Quality%d" % (i + 1), active=(i == 0),
                               comps=[rect(None, stretch=True), image(ACCENT, 20, raycast=False)]),
                           label("Label", names[i], 34, "#ffffff")]) for i in range(3)]
    box = panel("Box", [1100, 760], [0, -40], PANEL, radius=40, raycast=True, children=[
        title("SETTINGS", -30, 80, 1000),
        obj("QualityLabel", comps=[rect([400, 60], [0, 185]), text("GRAPHICS", 44, "#ffffff", True)]),
        ui_button("Prev", [110, 90], [-450, 90], DARK, "<", MS, "PrevSetting", caption_size=56),
        ui_button("Next", [110, 90], [450, 90], DARK, ">", MS, "NextSetting", caption_size=56),
    ] + slots + switch_faces("Sound", -35, "SoundOn", "SoundOff") + switch_faces("Music", -160, "MusicOn", "MusicOff") + [
        ui_button("Close", [300, 100], [-200, 50], RED, "CLOSE", MS, "OpenSetting", anchor=(0.5, 0), caption_size=44,
                  argument=False),
        ui_button("EditControls", [420, 100], [200, 50], BLUE, "EDIT CONTROLS", EDITOR, "Open", anchor=(0.5, 0),
                  caption_size=40),
    ])
    shown = full_screen("Settings", DIM, active=False, children=[box])
    shown["components"].append(comp("QualityIndicators", indicators=[
        "/Canvas/Settings/Box/Slot%d/Quality%d" % (q - 1, q) for q in (1, 2, 3)]))
    return shown


def layout_preview():
    """The play screen's driving controls, shown while the touch-layout editor
    is open, with the TouchLayouts that arranges them."""
    shown = obj("LayoutPreview", active=False, comps=[rect(None, stretch=True), hud.touch_layouts(PREVIEW + "/Driving")],
                children=[hud.driving()])
    return [shown, hud.layout_editor("/Canvas/LayoutEditor", PREVIEW + ":TouchLayouts", "/Canvas/Settings", PREVIEW)]


def mode_panel():
    modes = [("Parking", "PARKING", "ParkingMode", GREEN), ("Stunt", "STUNT TRACKS", "ImpossibleTrack", ACCENT),
             ("Drag", "DRAG RACE", "DragRace", RED), ("FreeRoam", "FREE ROAM", "FreeRoamMode", BLUE)]
    kids = [title("CHOOSE A MODE")]
    for i, (name, caption, op, colour) in enumerate(modes):
        kids.append(ui_button(name, [380, 300], [-630 + 420 * i, 40], colour, caption, MS, op, radius=36,
                              caption_size=46, caption_colour="#1b1b1b" if colour == ACCENT else "#ffffff"))
    kids.append(ui_button("Back", [260, 100], [60, 60], DARK, "BACK", MS, "MainMenu", anchor=(0, 0), caption_size=44))
    return full_screen("ModeSelection", "#10141a80", active=False, raycast=True, children=kids)


def level_button(i):
    col, row = i % 6, i // 6
    pos = [-650 + 260 * col, 100 - 260 * row]  # below the cash and XP boxes
    return obj("Level%d" % i, comps=[rect([220, 220], pos), image(BLUE, 30), button(MS, "SelectLevel", i)], children=[
        obj("Number", comps=[rect(None, stretch=True), text(str(i + 1), 84, "#ffffff", True)]),
        # Covers the button and takes its press (a button of its own that does
        # nothing): a locked level cannot start.
        obj("Lock", active=False, comps=[rect(None, stretch=True), image("#1b2330f2", 30), comp("Button")],
            children=[label("Label", "LOCKED", 34, "#ffffffaa")]),
    ])


def level_panel():
    kids = [title("CHOOSE A LEVEL")] + [level_button(i) for i in range(LEVEL_BUTTONS)]
    kids.append(ui_button("Back", [260, 100], [60, 60], DARK, "BACK", MS, "OpenModes", anchor=(0, 0), caption_size=44))
    return full_screen("LevelSelection", "#10141a80", active=False, raycast=True, children=kids)


def stat_bar(name, caption, y):
    return obj(name + "Row", comps=[rect([560, 60], [0, y])], children=[
        obj("Label", comps=[rect([250, 60], [-155, 0]), text(caption, 28, "#ffffff", True, "MiddleLeft")]),
        obj("Track", comps=[rect([280, 28], [130, 0]), image("#ffffff30", 14, raycast=False)]),
        obj(name, comps=[rect([280, 28], [130, 0]), image(ACCENT, 14, raycast=False, filled=True, fill=0.5)]),
    ])


def garage_panel():
    g = "/Canvas/Garage"
    info = panel("Info", [600, 470], [40, -BANNER - 230], PANEL, anchor=(0, 1), radius=30, raycast=True, children=[
        obj("CarName", comps=[rect([580, 90], [0, -20], anchor=(0.5, 1)), text("", 60, "#ffffff", True),
                              comp("CarNameLabel", selection=CS, names=[c["name"] for c in cars.PLAYER_CARS])]),
        obj("Price", comps=[rect([580, 70], [0, -110], anchor=(0.5, 1)), text("0", 52, ACCENT, True)]),
        stat_bar("Engine", "ENGINE", 20), stat_bar("Steering", "STEERING", -50),
        stat_bar("Suspension", "SUSPENSION", -120), stat_bar("Nitro", "NITRO", -190),
    ])
    notice = full_screen("NotEnoughCash", DIM, active=False, children=[
        panel("Box", [900, 420], [0, 0], PANEL, radius=40, raycast=True, children=[
            obj("Message", comps=[rect([820, 160], [0, 60]), text("NOT ENOUGH CASH", 64, "#ffffff", True)]),
            ui_button("Close", [300, 100], [0, 40], RED, "CLOSE", g + "/NotEnoughCash:PanelSwitch", "Hide",
                      anchor=(0.5, 0), caption_size=44),
        ]),
    ])
    notice["components"].append(comp("PanelSwitch"))
    # The buy, choose and drive buttons come first: the keyboard's focus starts there.
    kids = [
        invisible_area("TouchArea", [comp("FixedTouchField")]),
        info,
        obj("Lock", comps=[rect([300, 90], [0, 330]), image("#1b2330d0", 24, raycast=False)],
            children=[label("Label", "LOCKED", 44, "#ffffff")]),
        ui_button("Buy", [420, 130], [0, 70], ACCENT, "BUY", CS, "PurchaseCar", anchor=(0.5, 0), caption_size=56,
                  caption_colour="#1b1b1b"),
        ui_button("Choose", [420, 130], [0, 70], BLUE, "CHOOSE", CS, "SelectCar", anchor=(0.5, 0), caption_size=56,
                  active=False),
        ui_button("Drive", [420, 130], [0, 70], GREEN, "DRIVE", MS, "FreeRaom", anchor=(0.5, 0), caption_size=56,
                  active=False),
        ui_button("Prev", [130, 130], [-330, 70], DARK, "<", CS, "PrevCar", anchor=(0.5, 0), caption_size=64),
        ui_button("Next", [130, 130], [330, 70], DARK, ">", CS, "NextCar", anchor=(0.5, 0), caption_size=64),
        ui_button("Back", [260, 100], [60, 60], DARK, "BACK", MS, "MainMenu", anchor=(0, 0), caption_size=44),
        notice,
    ]
    return obj("Garage", active=False, comps=[
        rect(None, stretch=True),
        comp("CarSelection", vehicle=["/Showroom/Cars/Car%d:CarData" % i for i in range(len(cars.PLAYER_CARS))],
             vehiclePrice=[c["price"] for c in cars.PLAYER_CARS], carPos="/Showroom/Cars",
             _cash="/Canvas/Stats/CashPanel/Cash:Text", priceText=g + "/Info/Price:Text",
             engineBar=g + "/Info/EngineRow/Engine:Image", steeringSensitivityBar=g + "/Info/SteeringRow/Steering:Image",
             suspensionBar=g + "/Info/SuspensionRow/Suspension:Image", nosBar=g + "/Info/NitroRow/Nitro:Image",
             purchase_Button=g + "/Buy", select_Button=g + "/Choose", drive_Button=g + "/Drive",
             lock_image=g + "/Lock", notenoughcoin=g + "/NotEnoughCash",
             prevButton=g + "/Prev:Button", nextButton=g + "/Next:Button"),
    ], children=kids)


def dialog(name, message, buttons, active=False, extra=None):
    box = panel("Box", [1000, 460], [0, 0], PANEL, radius=40, raycast=True, children=[
        obj("Message", comps=[rect([920, 200], [0, 70]), text(message, 56, "#ffffff", True)]),
    ] + buttons)
    d = full_screen(name, DIM, active=active, children=[box])
    if extra:
        d["components"].append(extra)
    return d


def dialogs():
    return [
        dialog("Exit", "QUIT THE GAME?", [
            ui_button("Yes", [300, 100], [-180, 50], RED, "QUIT", MS, "ExitGame", anchor=(0.5, 0), caption_size=44),
            ui_button("No", [300, 100], [180, 50], GREEN, "STAY", MS, "OpenExit", anchor=(0.5, 0), caption_size=44,
                      argument=False),
        ]),
        dialog("FreeCash", "WATCH A VIDEO FOR 700 $", [
            ui_button("Watch", [300, 100], [-180, 50], ACCENT, "WATCH", MS, "WatchVideo", anchor=(0.5, 0),
                      caption_size=44, caption_colour="#1b1b1b"),
            ui_button("Close", [300, 100], [180, 50], GREY, "LATER", MS, "GetFreeCahs_Dialoge", anchor=(0.5, 0),
                      caption_size=44, argument=False),
        ]),
        dialog("NoVideo", "NO VIDEO RIGHT NOW, TRY LATER", [
            ui_button("Ok", [300, 100], [0, 50], BLUE, "OK", "/Canvas/NoVideo:PanelSwitch", "Hide", anchor=(0.5, 0),
                      caption_size=44),
        ], extra=comp("PanelSwitch")),
    ]


def stats():
    """Cash and XP, always in the top-left corner, below the banner as on the play screen."""
    return obj("Stats", comps=[rect(None, stretch=True)], children=hud.top_left()[:2])


def focus_frame():
    """A ring round the focused button, white outside and dark inside, so it
    shows on every button's colour and on the scene behind."""
    def edges(prefix, inset, width, colour):
        sides = [("Top", [0, 1], [1, 1], [0.5, 1], [-2 * inset, width], [0, -inset]),
                 ("Bottom", [0, 0], [1, 0], [0.5, 0], [-2 * inset, width], [0, inset]),
                 ("Left", [0, 0], [0, 1], [0, 0.5], [width, -2 * inset], [inset, 0]),
                 ("Right", [1, 0], [1, 1], [1, 0.5], [width, -2 * inset], [-inset, 0])]
        return [obj(prefix + name, comps=[comp("RectTransform", anchorMin=amin, anchorMax=amax, pivot=pivot,
                                                sizeDelta=size, anchoredPosition=pos),
                                           image(colour, 0, raycast=False)])
                for name, amin, amax, pivot, size, pos in sides]
    return obj("Focus", active=False, comps=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0.5, 0.5], sizeDelta=[100, 100]),
        image("#ffffff26", 30, raycast=False)], children=edges("Outer", 0, 7, "#ffffff") + edges("Inner", 7, 5, "#10141a"))


def navigation():
    c = "/Canvas"
    return comp("MenuNavigation", root=c, focusFrame=c + "/Focus", menu=MS, layers=[
        {"panel": c + "/LayoutEditor", "cancel": c + "/LayoutEditor/Bar/Done"},
        {"panel": c + "/Exit", "cancel": c + "/Exit/Box/No"},
        {"panel": c + "/NoVideo", "cancel": c + "/NoVideo/Box/Ok"},
        {"panel": c + "/FreeCash", "cancel": c + "/FreeCash/Box/Close"},
        {"panel": c + "/Garage/NotEnoughCash", "cancel": c + "/Garage/NotEnoughCash/Box/Close"},
        {"panel": c + "/Settings", "cancel": c + "/Settings/Box/Close"},
        # The full-screen lists: back one panel, as their BACK buttons go.
        {"panel": c + "/LevelSelection", "cancel": c + "/LevelSelection/Back"},
        {"panel": c + "/ModeSelection", "cancel": c + "/ModeSelection/Back"},
    ])


def canvas():
    # Scaled by the screen's height, as the play screen: a phone wider than 16:9
    # spreads the menu sideways instead of squeezing it under the banner.
    return obj("Canvas", comps=[comp("Canvas", matchWidthOrHeight=1), navigation()], children=[
        main_panel(), mode_panel(), level_panel(), garage_panel(), settings_panel(), stats(),
    ] + layout_preview() + dialogs() + [focus_frame()])


def menu_controller(parking_levels, stunt_tracks):
    c = "/Canvas"
    s = c + "/Settings/Box"
    return comp("MainMenuScript",
                cashText=c + "/Stats/CashPanel/Cash:Text", xpText=c + "/Stats/XPPanel/XP:Text", cash="",
                mainMenu=c + "/MainPanel", garage=c + "/Garage", settings=c + "/Settings", exit=c + "/Exit",
                freeCash=c + "/FreeCash", noVideo=c + "/NoVideo",
                soundOn=s + "/SoundOn", soundOff=s + "/SoundOff", musicOn=s + "/MusicOn", musicOff=s + "/MusicOff",
                qualityImages=[s + "/Slot%d/Quality%d" % (q - 1, q) for q in (1, 2, 3)],
                totalParkingLevels=parking_levels - 1, totalstuntLevels=stunt_tracks - 1,
                levels=[c + "/LevelSelection/Level%d" % i for i in range(LEVEL_BUTTONS)],
                modeselection=c + "/ModeSelection", levelselection=c + "/LevelSelection")
