// SPDX-License-Identifier: MIT
// Scripted runs: a scenario presses bound buttons in a fixture scene through
// hit testing and the state dump shows the effect; malformed lines and failed
// commands report their line.
#include "engine/script_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/state_dump.h"
#include "engine/ui_system.h"
#include "platform/debug_log.h"
#include "platform/game_time.h"
#include "platform/preference_store.h"
#include "platform/run_state.h"
#include "platform/screen.h"
#include "platform/type_registry.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// The component that the fixture scene's buttons are bound to. Its effects can be seen in four
// places the tests read: the saved key, the text on the canvas, the log and the panel's active
// flag.
class ScriptProbe : public Behaviour {
public:
    Ref<Text> cashText;
    Ref<SceneObject> panel;
    void AddCash(int amount) {
        // The total is read back from the store instead of being kept in a member, so a script's
        // "set key Cash" also changes what the next press adds to. An unset key counts as 0.
        int cash = PreferenceStore::GetInt("Cash", 0) + amount;
        PreferenceStore::SetInt("Cash", cash);
        cashText->text = std::to_string(cash);
        DebugLog("Cash now " + std::to_string(cash));
    }
    void OpenPanel() { panel->SetActive(true); }
};
// Both references have to be set by the scene, since the operations follow them without a check.
// The operation names are the ones that "press bound" looks for.
CURBSIDE_DESCRIBE(ScriptProbe, t) {
    CURBSIDE_FIELD(t, cashText);
    CURBSIDE_FIELD(t, panel);
    CURBSIDE_OPERATION(t, AddCash);
    CURBSIDE_OPERATION(t, OpenPanel);
}

const std::filesystem::path kScriptFixtures =
    std::filesystem::path(CURBSIDE_TEST_DIR) / "engine/fixtures";

class ScriptRunnerTest : public ::testing::Test {
protected:
    // The order matters: the type, the store and the UI system are in place before the scene
    // loads, and the frame after it lets the new objects start before a script touches them. The
    // screen size is fixed because the expected rectangles depend on it.
    void SetUp() override {
        CURBSIDE_REGISTER(ScriptProbe);
        PreferenceStore::Install(&prefs);
        Screen::SetSize(1920, 1080);
        t.world.AddSystem(&ui);
        // An ASSERT here stops the test early, so that it does not go on to search an empty world.
        ASSERT_TRUE(t.world.LoadSceneNow("Scripted"));
        t.Frames(1);
    }
    // Runs a script; the error (empty when it finished) comes back.
    std::string Run(std::string_view text) {
        // A script that does not parse comes back with "parse: " in front and leaves the runner as
        // it was, so callers can tell it from a command that failed while running. The world is
        // kept between calls within a test: saved keys and held inputs of one script are seen by
        // the next.
        std::string error;
        auto script = ScriptRunner::Parse(text, "test.script", error);
        if (!script) return "parse: " + error;
        runner.emplace(std::move(*script));
        RunScript(*runner, t.world);
        return runner->Error();
    }

    // Saved values live in memory and belong to one test, so the tests start without keys. The
    // store holds a pointer to this object, which must stay in place while the world runs.
    MemoryPreferenceBackend prefs;
    testing::TestWorld t{kScriptFixtures};
    UiSystem ui;
    // Empty until a script has parsed. Tests read Output and State from it after a run, so it has
    // to outlive Run.
    std::optional<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, PressesBoundButtonsAndTheDumpShowsTheEffect) {
    // The function is called when a dump is made, so the dump holds the values of that moment. The
    // four entries cover the four value types.
    RegisterRunState("TestRun", [] {
        return std::vector<RunStateEntry>{
            {"mode", std::string("Parking")}, {"level", 3}, {"ratio", 0.1f}, {"started", true}};
    });
    std::string error = Run(R"(# Two cash presses, two that must not fire, then the panel.
screen 1920 1080
press /Canvas/Add
press /Canvas/Add
press /Canvas/Covered
press /Canvas/Locked

press "/Canvas/Open/Caption"
wait until active /Canvas/Panel 2
expect key Cash 100
expect text /Canvas/CashText 100
expect active /Canvas/Panel/Welcome
print key Cash
set key Sound float 0.5
set key Car3 int 1
print key Missing
wait 0.5
frames 3
)");
    // Reaching the end without an error also means the "expect" lines held. Two presses of 50 give
    // the 100 they look for.
    ASSERT_EQ(error, "");
    // A covered press is reported here but does not fail the run. The press on Locked adds no
    // line.
    EXPECT_EQ(runner->Output(),
              (std::vector<std::string>{"press /Canvas/Covered: the press lands on /Canvas/Blanket",
                                        "key Cash = 100 (int)", "key Missing is not set"}));

    // The text is parsed again so that the comparisons do not depend on spacing or on the order of
    // members.
    auto dump = nlohmann::json::parse(StateDumpJson(t.world));
    EXPECT_EQ(dump["scene"], "Scripted");
    // The floats must come out as 0.5 and 0.1. Widening 0.1f to a double would give 0.10000000149
    // and fail the run-state comparison below.
    EXPECT_EQ(dump["savedKeys"],
              nlohmann::json::parse(R"({"Car3": 1, "Cash": 100, "Sound": 0.5})"));
    EXPECT_EQ(
        dump["runState"]["TestRun"],
        nlohmann::json::parse(R"({"mode": "Parking", "level": 3, "ratio": 0.1, "started": true})"));
    // Welcome is listed because the press on Open's caption reached the button and opened the
    // panel.
    EXPECT_EQ(dump["uiObjects"],
              nlohmann::json::parse(R"(["/Canvas/CashText", "/Canvas/Add", "/Canvas/Open",
        "/Canvas/Open/Caption", "/Canvas/Covered", "/Canvas/Locked", "/Canvas/Panel/Welcome"])"));
    EXPECT_EQ(dump["texts"], nlohmann::json::parse(R"([{"path": "/Canvas/CashText", "text": "100"},
        {"path": "/Canvas/Open/Caption", "text": "Open"}, {"path": "/Canvas/Panel/Welcome", "text": "Welcome"}])"));
    auto log = dump["log"].get<std::vector<std::string>>();
    // One such line means that the total passed through 100 once. A press that got through to
    // Covered would have added 1000 instead.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Cash now 100"), 1);
    EXPECT_NEAR(dump["playTime"].get<double>(), Time::PlayTime(), 1e-9);
}

TEST(ScriptParseTest, WaitsUpToAnHourAreAccepted) {
    std::string error;
    // Each line sits on a limit: 216000 frames are 3600 s at 60 a second, and 0 frames is allowed
    // too. Parsing needs no world, so /A does not have to exist.
    auto script = ScriptRunner::Parse(
        "wait 3600\nframes 216000\nwait until active /A 3600\nframes 0", "s", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands.size(), 4u);
}

TEST(ScriptParseTest, WaitsThatAddUpToMoreThanADayAreRefused) {
    std::string day, error;
    // 24 waits of 3600 s come to exactly 86400 s, which is still accepted. One more second in
    // another form must tip it over.
    for (int i = 0; i < 24; ++i) day += "wait 3600\n";
    EXPECT_TRUE(ScriptRunner::Parse(day, "s", error)) << error;
    for (const char* more :
         {"wait 1\n", "frames 60\n", "wait until active /A\n", "ad wait showing none 1\n"}) {
        // A wait with a timeout counts with that timeout, and "wait until" without one counts with
        // its default. The message has no line number because it concerns the whole script.
        EXPECT_FALSE(ScriptRunner::Parse(day + more, "s", error)) << more;
        EXPECT_EQ(error,
                  "s: the script may wait 24 hours, longer than a run may last (24 hours of "
                  "play)")
            << more;
    }
}

TEST(ScriptParseTest, ARefusalQuotesTheScriptsWordsEscaped) {
    std::string error;
    // The script holds a real escape byte. The message must show it as the four printable
    // characters \x1b, so that quoting a script cannot send control codes to a terminal.
    EXPECT_FALSE(ScriptRunner::Parse("press /A\nflorp\x1b[2J 3\n", "s", error));
    EXPECT_EQ(error, "s:2: unknown command 'florp\\x1b[2J'");
}

TEST_F(ScriptRunnerTest, MalformedLinesFailWithTheirLineBeforeAnythingRuns) {
    struct Case {
        std::string script;
        std::string error;
    };
    // The line numbers are for the script on its own; the loop below shifts them. 2147483647 is a
    // whole number that is too large, while 2147483648 does not fit an int and is reported as no
    // whole number at all. The case with the NUL byte passes its length, since a string built from
    // the literal alone would end at that byte. It also shows that CR LF line ends count as one
    // line break.
    const Case cases[] = {
        {"press", "test.script:1: usage: press PATH"},
        {"# fine\n\nwait abc", "test.script:3: the seconds must be a number, not 'abc'"},
        {"frames 2\npresss /Canvas/Add", "test.script:2: unknown command 'presss'"},
        {"set key Cash double 3", "test.script:1: a saved value is 'int' or 'float', not 'double'"},
        {"hold throtle", "test.script:1: unknown driving input 'throtle'"},
        {"press \"/Canvas/Add", "test.script:1: a quoted word is not closed"},
        {"pointer down one 1 2", "test.script:1: the pointer id must be a whole number, not 'one'"},
        {"key down Q", "test.script:1: unknown key 'Q'"},
        {"press Canvas/Add", "test.script:1: an object path starts with '/', not 'Canvas/Add'"},
        {"wait until active /Canvas/Panel 0", "test.script:1: the timeout must be above 0 seconds"},
        {"wait -1", "test.script:1: the seconds must not be negative"},
        // Waits past an hour would never end a run: refused, not started.
        {"wait 3.4e38", "test.script:1: the seconds must be at most 3600"},
        {"wait 3600.5", "test.script:1: the seconds must be at most 3600"},
        {"frames 2147483647", "test.script:1: the number of frames must be at most 216000"},
        {"frames 2147483648",
         "test.script:1: the number of frames must be a whole number, not '2147483648'"},
        {"wait until inactive /Canvas/Panel 1e9",
         "test.script:1: the timeout must be at most 3600 seconds"},
        {"set key Cash int 12abc", "test.script:1: the value must be a whole number, not '12abc'"},
        {"screen 0 100", "test.script:1: the screen size must be 1 to 16384 pixels each way"},
        {std::string("print key A\r\nprint\0key", 23), "test.script:2: the line holds a NUL byte"},
        // Leading words that no command completes name the usage of that group.
        {"wait until soon /Canvas/Panel",
         "test.script:1: usage: wait until active|inactive PATH [TIMEOUT]"},
        {"wait until", "test.script:1: usage: wait until active|inactive PATH [TIMEOUT]"},
        {"wait",
         "test.script:1: usage: wait SECONDS  or  wait until active|inactive PATH [TIMEOUT]"},
        {"pointer sideways 0 1 2", "test.script:1: usage: pointer down|move|up ID X Y"},
        {"pointer down 0 1", "test.script:1: usage: pointer down|move|up ID X Y"},
        {"pointer up -2 1 1", "test.script:1: the pointer id is -1 (mouse) or a touch from 0"},
        {"set keys Cash int 1",
         "test.script:1: usage: set key KEY int|float VALUE  or  set run SECTION NAME VALUE"},
        {"set key Cash int",
         "test.script:1: usage: set key KEY int|float VALUE  or  set run SECTION NAME VALUE"},
        {"set run GameConstants gameMode", "test.script:1: usage: set run SECTION NAME VALUE"},
        {"expect key Cash",
         "test.script:1: usage: expect active|inactive PATH  or  expect text PATH TEXT  or  expect "
         "key KEY VALUE"},
        {"expect key Cash lots", "test.script:1: the expected value must be a number, not 'lots'"},
        {"hold nitro 1 2", "test.script:1: usage: hold NAME [VALUE]"},
        {"key down None", "test.script:1: unknown key 'None'"},
        {"screenshot", "test.script:1: usage: screenshot FILE"},
        {"press bound", "test.script:1: usage: press bound COMPONENT.OPERATION [ARGUMENT]"},
        {"press bound AddCash",
         "test.script:1: a bound operation is written COMPONENT.OPERATION, e.g. GameManager.Pause"},
        {"press bound ScriptProbe.AddCash 50 60",
         "test.script:1: usage: press bound COMPONENT.OPERATION [ARGUMENT]"},
        {"expect dump scene", "test.script:1: usage: expect active|inactive PATH"},
        {"expect dump cars[0 D",
         "test.script:1: a dump path is member names and [INDEX]es joined by '.', e.g. "
         "cars[0].gear"},
        {"dump", "test.script:1: usage: dump FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The valid line put in front would leave a saved key behind if commands ran while later
        // lines were still being parsed.
        std::string error = Run("set key Ran int 1\n" + c.script);
        // The set on line 1 never runs: the whole script is checked first.
        std::string expected = c.error;
        // That extra line moves the fault down by one, so "test.script:3:" must become
        // "test.script:4:". One character is replaced, which works because the table's line
        // numbers, and the numbers one higher, have a single digit.
        expected.replace(expected.find(':') + 1, 1,
                         std::to_string(std::stoi(expected.substr(expected.find(':') + 1)) + 1));
        // Matches the start of the message, so a table entry may leave off the end of a long usage
        // text.
        EXPECT_EQ(error.rfind("parse: " + expected, 0), 0u) << error;
        // The key must be absent, which shows that the first line did not run.
        EXPECT_FALSE(PreferenceStore::HasKey("Ran"));
    }
}

TEST_F(ScriptRunnerTest, ACommandThatCannotBeDoneFailsTheRunWithItsLine) {
    struct Case {
        std::string script;
        std::string error;
    };
    // The cases share one world and run in this order: Cash has to be unset for the first key
    // check and is set by the one after it. A leading "frames 1" or another passing line shows
    // that the reported number is the failing command's, not simply 1.
    const Case cases[] = {
        {"press /Canvas/Nope", "test.script:1: there is no object /Canvas/Nope"},
        {"frames 1\npress /Canvas/Panel",
         "test.script:2: /Canvas/Panel is not active, so it cannot be pressed"},
        {"press /Shop", "test.script:1: /Shop is not on a canvas"},
        {"frames 1\nwait until active /Canvas/Panel 0.5",
         "test.script:2: /Canvas/Panel did not become active within 0.5 s"},
        {"wait until inactive /Canvas/Add 0.1",
         "test.script:1: /Canvas/Add did not become inactive within 0.1 s"},
        {"expect key Cash 5", "test.script:1: key Cash is not set"},
        {"set key Cash int 4\nexpect key Cash 5", "test.script:2: key Cash = 4 (int), not 5"},
        {"expect text /Canvas/CashText 7",
         "test.script:1: /Canvas/CashText reads \"0\", not \"7\""},
        {"expect active /Canvas/Panel", "test.script:1: /Canvas/Panel is not active"},
        {"expect inactive /Canvas/Add", "test.script:1: /Canvas/Add is active"},
        {"load NoSuchScene", "test.script:1: there is no scene named 'NoSuchScene'"},
        {"expect run ScriptTest mode Fast\nexpect run ScriptTest level 4",
         "test.script:2: run ScriptTest level = 3, not 4"},
        {"expect run ScriptTest speed 1",
         "test.script:1: there is no run-state value ScriptTest.speed"},
    };
    // Registered before the loop, so that the "expect run" lines have a section to read.
    RegisterRunState("ScriptTest", [] {
        return std::vector<RunStateEntry>{{"mode", std::string("Fast")}, {"level", 3}};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script), c.error);
        // The status must agree with the message; a runner that set an error but counted as
        // finished would mislead its caller.
        EXPECT_EQ(runner->State(), ScriptRunner::Status::Failed);
    }
}

TEST_F(ScriptRunnerTest, PressBoundFindsTheOneLiveButtonBoundToTheOperation) {
    // Add and Covered both add cash (50 and 1000); Locked (1000) is not interactable.
    EXPECT_EQ(Run("press bound ScriptProbe.OpenPanel\nexpect active /Canvas/Panel\n"
                  "press bound ScriptProbe.AddCash 50\nexpect key Cash 50\n"
                  "press bound ScriptProbe.AddCash 1000\nexpect key Cash 50"),
              "");
    // The press goes where a finger would: Covered lies under the blanket.
    EXPECT_EQ(runner->Output(), std::vector<std::string>{"press bound ScriptProbe.AddCash 1000: "
                                                         "the press lands on /Canvas/Blanket"});

    struct Case {
        std::string script;
        std::string error;
    };
    // The operation has to lead to a single button. Two matches are an error that lists both
    // paths, not a choice of the first. The component is named by its type, so the object's name
    // Shop finds nothing, and neither does the near miss OpenPanels.
    const Case cases[] = {
        {"press bound ScriptProbe.AddCash",
         "test.script:1: press bound ScriptProbe.AddCash: 2 active, interactable buttons are bound "
         "to it (/Canvas/Add, /Canvas/Covered): press one by its path or name the argument"},
        {"press bound ScriptProbe.AddCash 7",
         "test.script:1: press bound ScriptProbe.AddCash 7: no active, interactable button is "
         "bound to it"},
        {"press bound ScriptProbe.OpenPanels",
         "test.script:1: press bound ScriptProbe.OpenPanels: no active, interactable button is "
         "bound to it"},
        {"press bound Shop.OpenPanel",
         "test.script:1: press bound Shop.OpenPanel: no active, interactable button is bound to "
         "it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script), c.error);
    }
    // A bound button that cannot be pressed now is named.
    t.world.FindByPath("/Canvas/Open")->SetActive(false);
    // With Covered switched off as well, no live button adds 1000, and the message must list both
    // it and Locked.
    t.world.FindByPath("/Canvas/Covered")->GetComponent<Button>()->SetInteractable(false);
    EXPECT_EQ(Run("press bound ScriptProbe.OpenPanel"),
              "test.script:1: press bound ScriptProbe.OpenPanel: no active, interactable button is "
              "bound to it (inactive or not interactable: /Canvas/Open)");
    EXPECT_EQ(Run("press bound ScriptProbe.AddCash 1000"),
              "test.script:1: press bound ScriptProbe.AddCash 1000: no active, interactable button "
              "is bound to it (inactive or not interactable: /Canvas/Covered, /Canvas/Locked)");
}

TEST_F(ScriptRunnerTest, UiElementsInTheDumpShowRectsFillsAndBindings) {
    Image* bar = t.world.FindByPath("/Canvas/Add")->GetComponent<Image>();
    bar->filled = true;
    // A quarter has an exact binary form, so it can be compared with the JSON number 0.25 without
    // a tolerance.
    bar->SetFillAmount(0.25f);
    t.world.FindByPath("/Canvas/Open")->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    // Taken after the changes above, because the dump is a copy and does not follow the scene.
    // Add's centre is at x = 960 - 400 = 560 and y = 540, which puts its corner at 460, 490.
    auto dump = StateDump(t.world);
    // Searches by path and returns a JSON null when there is no such element, which is how the
    // test sees that the inactive panel was left out.
    auto element = [&](const std::string& path) {
        for (auto& e : dump["uiElements"])
            if (e["path"] == path) return e;
        return nlohmann::json();
    };
    // 200x100 reference units 400 left of the centre, at a scale of 1.
    EXPECT_EQ(element("/Canvas/Add"), nlohmann::json::parse(R"({"path": "/Canvas/Add",
        "rect": [460, 490, 200, 100], "rotation": 0, "fill": 0.25, "interactable": true,
        "bindings": [{"component": "ScriptProbe", "target": "/Shop", "operation": "AddCash",
                      "argument": 50}]})"));
    EXPECT_EQ(element("/Canvas/Open")["rotation"], 90);
    // The rectangle is the upright box around the turned button: 200 by 100 becomes 100 by 200,
    // while the centre stays at 1360, 540.
    EXPECT_EQ(element("/Canvas/Open")["rect"], nlohmann::json::parse("[1310, 440, 100, 200]"));
    // OpenPanel takes no argument, so the value is null here, whereas Add's binding carries 50.
    EXPECT_EQ(element("/Canvas/Open")["bindings"][0]["argument"], nullptr);
    EXPECT_EQ(element("/Canvas/Locked")["interactable"], false);
    EXPECT_FALSE(element("/Canvas/CashText").contains("fill"));  // a text, not an image
    EXPECT_TRUE(element("/Canvas/Panel").is_null());             // inactive
    EXPECT_EQ(dump["timeScale"], 1);
}

TEST_F(ScriptRunnerTest, ExpectDumpReadsTheDumpAsItIsNowAndDumpWritesIt) {
    auto file = std::filesystem::temp_directory_path() / "curbside_mid_dump.json";
    // The dump is written between two presses. The file must show 50 although the run goes on to
    // 100. The element is picked by the value of its path member, which spares the script from
    // counting positions.
    std::string script =
        "press /Canvas/Add\nexpect dump savedKeys.Cash 50\n"
        "dump " +
        file.string() +
        "\n"
        "press /Canvas/Add\nexpect dump savedKeys.Cash 100\n"
        "expect dump uiElements[path=/Canvas/Locked].interactable false\n"
        "expect dump scene Scripted";
    EXPECT_EQ(Run(script), "");
    std::ifstream in(file);
    auto mid = nlohmann::json::parse(in);
    EXPECT_EQ(mid["savedKeys"]["Cash"], 50);  // written when the line ran, not at the end
    // The second press changes the saved key but not the elements' rectangles or bindings, so this
    // part must match a dump taken afterwards.
    EXPECT_EQ(mid["uiElements"], StateDump(t.world)["uiElements"]);
    std::filesystem::remove(file);

    // The value is still 100 from the script above, because the store is kept between runs.
    EXPECT_EQ(Run("expect dump savedKeys.Cash 101"),
              "test.script:1: dump savedKeys.Cash = 100, not 101");
    // Positions count from 0 in the order of the dump: CashText, Add, Open, then Open's caption at
    // 3.
    EXPECT_EQ(Run("expect dump uiElements[3].path /Canvas/Open"),
              "test.script:1: dump uiElements[3].path = /Canvas/Open/Caption, not /Canvas/Open");
    EXPECT_EQ(Run("expect dump cars[0].gear D"),
              "test.script:1: there is no dump value cars[0].gear: the dump has no member cars");
    EXPECT_EQ(Run("dump /nonexistent-folder/dump.json"),
              "test.script:1: cannot write the state dump to /nonexistent-folder/dump.json: "
              "No such file or directory");
}

TEST_F(ScriptRunnerTest, WaitingOnFrozenPlayTimeFails) {
    Time::SetTimeScale(0);
    // Frames go on while play time stands still, so the frame count is what shows how long the
    // runner held out.
    long long before = t.world.Time().frameCount;
    EXPECT_EQ(
        Run("wait 1"),
        "test.script:1: play time is frozen (time scale 0): wait with 'frames N' or 'wait until'");
    // The runner gives up after kFrozenLimit seconds' worth of frames at 60 a second. The
    // tolerance of 2 leaves room for the frames at which the wait begins and ends.
    EXPECT_NEAR(static_cast<double>(t.world.Time().frameCount - before),
                ScriptRunner::kFrozenLimit * 60, 2);
    Time::SetTimeScale(1);
}

TEST_F(ScriptRunnerTest, LoadsAScene) {
    // The line after the load already reads the new scene, so the runner has to let the load take
    // effect before it goes on.
    EXPECT_EQ(
        Run("load ScriptedOther\nexpect text /Other/Title Elsewhere\nexpect inactive /Canvas"), "");
    EXPECT_EQ(t.world.ActiveScene().name, "ScriptedOther");
}

TEST_F(ScriptRunnerTest, PointersDrivingInputsAndTheAccelerometerReachInput) {
    std::string error = Run(R"(hold throttle
hold left 0.5
accelerometer 0.25 0 -1
key down Space
pointer down 2 700 300
frames 1
)");
    ASSERT_EQ(error, "");
    // "hold" without a value means fully pressed, 1.
    EXPECT_EQ(Input::GetNamed("throttle"), 1);
    EXPECT_EQ(Input::GetNamed("left"), 0.5f);
    EXPECT_EQ(Input::Acceleration(), (Vector3{0.25f, 0, -1}));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // The pointer id 2 becomes the finger id, not the position in the touch list, which is 0 for
    // the single touch.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    // A second script lets go of what the first one held, so inputs must outlast the run that set
    // them. The touch stays in the list for the frame in which it ends, which is where its phase
    // can be read.
    EXPECT_EQ(Run("release throttle\npointer up 2 700 300\nframes 1"), "");
    EXPECT_EQ(Input::GetNamed("throttle"), 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(ScriptRunnerTest, ScreenshotsGoToTheRendererWhenThereIsOne) {
    // Without a hook a screenshot is skipped with a note and the script goes on, so the same
    // script works in runs that draw nothing.
    EXPECT_EQ(Run("screenshot shot.png"), "");
    EXPECT_EQ(
        runner->Output(),
        (std::vector<std::string>{"screenshot shot.png skipped: nothing is drawn in this run"}));
    std::vector<std::string> taken;
    // The hook returns true for the first file and false for the second, but sets the error text
    // both times. The return value alone decides: a.png passes in spite of the text.
    ScriptRunner::SetScreenshotHook([&](const std::filesystem::path& file, std::string& error) {
        taken.push_back(file.string());
        error = "disk full";
        return taken.size() < 2;
    });
    EXPECT_EQ(Run("screenshot a.png\nscreenshot b.png"),
              "test.script:2: screenshot b.png failed: disk full");
    // The names reach the hook as the script wrote them, in the order of the lines.
    EXPECT_EQ(taken, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(ScriptRunnerTest, ScriptFilesAreReadWithLimits) {
    std::string error;
    EXPECT_FALSE(ScriptRunner::ParseFile(kScriptFixtures / "missing.script", error));
    EXPECT_NE(error.find("cannot read the script"), std::string::npos);
    auto file = std::filesystem::temp_directory_path() /
                ("curbside_script_test_" + std::to_string(::getpid()) + ".script");
    std::ofstream(file) << "press /Canvas/Add\nexpect key Cash 50\n";
    // The same file name is used twice: first with a short script that must parse and run, then
    // overwritten with one that is too long.
    auto script = ScriptRunner::ParseFile(file, error);
    ASSERT_TRUE(script);
    ScriptRunner r(std::move(*script));
    EXPECT_TRUE(RunScript(r, t.world));
    // One byte over the limit, and a single comment line, so its size is the one thing that can
    // get it refused.
    std::ofstream(file) << std::string(ScriptRunner::kMaxScriptBytes + 1, '#');
    EXPECT_FALSE(ScriptRunner::ParseFile(file, error));
    EXPECT_NE(error.find("over the limit"), std::string::npos);
    std::filesystem::remove(file);
}

TEST_F(ScriptRunnerTest, DumpSurvivesBadTextAndIsWrittenWhole) {
    // The bytes ff and fe cannot occur in UTF-8, and the JSON library throws on such text by
    // default. The dump has to replace them and still keep the readable part.
    t.world.FindByPath("/Canvas/CashText")->GetComponent<Text>()->text = "\xff\xfe broken";
    auto dump = nlohmann::json::parse(StateDumpJson(t.world));
    EXPECT_EQ(dump["texts"][0]["text"].get<std::string>().find("broken") != std::string::npos,
              true);
    auto file = std::filesystem::temp_directory_path() /
                ("curbside_dump_test_" + std::to_string(::getpid()) + ".json");
    std::string error;
    // The file is read back and parsed in full, which would fail if it had been cut short.
    ASSERT_TRUE(WriteStateDump(t.world, file, error)) << error;
    std::ifstream in(file);
    EXPECT_EQ(nlohmann::json::parse(in)["scene"], "Scripted");
    std::filesystem::remove(file);
    // A folder that does not exist makes the write fail, which must come back as false with a
    // message.
    EXPECT_FALSE(WriteStateDump(t.world, "/nonexistent-folder/dump.json", error));
    EXPECT_NE(error.find("cannot write the state dump"), std::string::npos);
}

}  // namespace
}  // namespace curbside

namespace curbside {
namespace {

TEST_F(ScriptRunnerTest, AdCommandsReachTheNetworkAndOnlyThoseRunWhileAnAdHoldsTheGame) {
    // These are refused while parsing, so no ad network is needed to find a misspelt command.
    for (const char* bad : {"ad answer unit maybe", "ad close now", "ad clock -1",
                            "ad expect showing Banner", "ad dance"}) {
        std::string error;
        EXPECT_FALSE(ScriptRunner::Parse(bad, "test.script", error)) << bad;
    }
    // The same kind of command with correct spelling parses, and fails when it runs because no
    // handler has been set for this world.
    EXPECT_EQ(Run("ad close"), "test.script:1: no ad network runs here");

    std::vector<std::string> heard;
    // The handler gets the words with "ad" first and the action second. Returning false fails the
    // command with the text left in error. Joining the words with blanks drops the quotes, so
    // "unit one" is recorded without them.
    SetScriptAdHandler(t.world, [&](const std::vector<std::string>& words, std::string& error) {
        std::string line;
        for (const auto& w : words) line += (line.empty() ? "" : " ") + w;
        heard.push_back(line);
        if (words[1] == "fail") error = "nothing to fail";
        return words[1] != "fail";
    });
    std::string error;
    auto script = ScriptRunner::Parse(
        "ad answer \"unit one\" failed \"No fill.\"\nprint key Cash\nwait 1\nad close\nad fail x",
        "test.script", error);
    ASSERT_TRUE(script) << error;
    // The runner is built by hand here instead of through Run, because the test has to stop
    // partway and look at it.
    runner.emplace(std::move(*script));
    // Held: the answer and the print run, the wait does not.
    EXPECT_EQ(runner->WhileHeld(t.world), ScriptRunner::Status::Running);
    EXPECT_EQ(heard, std::vector<std::string>{"ad answer unit one failed No fill."});
    EXPECT_EQ(runner->Output(), std::vector<std::string>{"key Cash is not set"});
    RunScript(*runner, t.world);
    EXPECT_EQ(heard.back(), "ad fail x");
    EXPECT_EQ(runner->Error(), "test.script:5: nothing to fail");
    // The handler refers to the local list heard, so it is taken out before that list goes away.
    SetScriptAdHandler(t.world, nullptr);
}

}  // namespace
}  // namespace curbside
