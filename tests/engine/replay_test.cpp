// SPDX-License-Identifier: MIT
// Recordings: the file keeps every kind of input exactly and refuses what it
// cannot trust; a recording stamps inputs with their pass, and a replay lets
// only its own inputs reach the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input_state.h"
#include "engine/replay.h"
#include "engine/script_runner.h"
#include "platform/input.h"
#include "platform/preference_store.h"
#include "support/test_world.h"

namespace curbside {
namespace {

using Kind = ReplayEvent::Kind;

// The recording both file tests build on. Its values are ones a careless text format would lose: a
// seed of 2^32 - 1, which overflows a signed 32-bit integer, quotes inside a path, an empty
// string, a key that ends in a backslash, and negative zero.
Replay Sample() {
    Replay r;
    r.start.build = "0123abcd";
    r.start.seed = 4294967295u;
    r.start.scene = "Main Menu";
    r.start.width = 1600;
    r.start.height = 900;
    r.start.ads = "/tmp/ads \"test\".json";
    r.start.runState = {{"GameConstants", "gameMode", "Parking"}, {"S", "a b", ""}};
    r.start.savedKeys = {{"Cash", 500}, {"Volume", 0.1f}, {"Odd key\\", -0.0f}};
    // Events stand in order of pass, which the parser insists on. The refusal test finds several
    // of these by their written form, such as "2 keydown Space" or "resize 1024 600", so a change
    // here needs the same change there. The first step, 1/60, is written in hexadecimal as
    // 1.111112p-6, which is about 1.0666667 / 64.
    r.events = {
        {.pass = 0, .kind = Kind::Step, .x = 1.0f / 60.0f},
        {.pass = 0, .kind = Kind::Command, .text = "press \"/Canvas/Pause Panel\"\nload x"},
        {.pass = 0, .kind = Kind::PointerDown, .id = -1, .x = 0.1f, .y = 1e-30f},
        {.pass = 1, .kind = Kind::PointerMove, .id = 3, .x = -5.5f, .y = 719},
        {.pass = 1, .kind = Kind::PointerUp, .id = 0, .x = 3e38f, .y = 0},
        {.pass = 1, .kind = Kind::PointerCancel, .id = 2},
        {.pass = 2, .kind = Kind::KeyDown, .id = static_cast<int>(KeyCode::Space)},
        {.pass = 2, .kind = Kind::KeyUp, .id = static_cast<int>(KeyCode::Escape)},
        {.pass = 2, .kind = Kind::GamepadConnected, .id = 1},
        {.pass = 3, .kind = Kind::GamepadAxis, .id = 2, .x = -1},
        {.pass = 3, .kind = Kind::GamepadButton, .id = 4, .x = 1},
        {.pass = 3, .kind = Kind::Acceleration, .x = 0.25f, .y = -0.98f, .z = 1.0f / 3.0f},
        {.pass = 4, .kind = Kind::Named, .x = 0.5f, .text = "throttle"},
        {.pass = 4, .kind = Kind::InputReset},
        {.pass = 5, .kind = Kind::AdPress, .x = 1270, .y = 710},
        {.pass = 5, .kind = Kind::Resize, .id = 1024, .x = 600},
        {.pass = 5, .kind = Kind::Held},
        {.pass = 5, .kind = Kind::Focus, .id = 0},
        {.pass = 6, .kind = Kind::Step, .x = 0.0123f},
    };
    // Passes 0 to 5 make six. An event may carry the number 6, for input that came after the last
    // of them, but 7 is refused.
    r.passes = 6;  // the last event came after the last pass
    return r;
}

// The text with its end line signed anew, so the parser reads past the checksum.
std::string Resigned(std::string text, long long passes = 6) {
    // The checksum covers what stands before the end line, so that line is cut off before hashing.
    // Searching from the back keeps an earlier "end " in the text from being taken for it. The
    // pass count is outside the hashed part, which lets a caller change it alone.
    text = text.substr(0, text.rfind("end "));
    // Room for the 16 hexadecimal digits of a 64-bit value and the closing zero.
    char sum[17];
    std::snprintf(sum, sizeof sum, "%llx", static_cast<unsigned long long>(Fnv1a(text)));
    return text + "end " + std::to_string(passes) + " " + sum + "\n";
}

TEST(ReplayFile, KeepsEveryInputExactly) {
    Replay r = Sample();
    std::string error;
    auto back = Replay::Parse(r.Serialize(), "0123abcd", error);
    ASSERT_TRUE(back) << error;
    // Compared without a tolerance: a replay must feed back the same floats, down to 1e-30f and
    // 1.0f / 3.0f.
    EXPECT_EQ(back->events, r.events);
    EXPECT_EQ(back->passes, 6);
    EXPECT_EQ(back->start.seed, r.start.seed);
    EXPECT_EQ(back->start.scene, r.start.scene);
    EXPECT_EQ(back->start.ads, r.start.ads);
    EXPECT_EQ(back->start.width, 1600);
    EXPECT_EQ(back->start.runState, r.start.runState);
    ASSERT_EQ(back->start.savedKeys.size(), 3u);
    // Asking for the type by name also checks that the kind survived: a whole number read back as
    // a float would throw here.
    EXPECT_EQ(std::get<int>(back->start.savedKeys[0].value), 500);
    EXPECT_EQ(std::get<float>(back->start.savedKeys[1].value), 0.1f);
    EXPECT_EQ(back->start.savedKeys[2].key, "Odd key\\");
    // Negative zero compares equal to zero, so only the sign bit shows whether it was kept.
    EXPECT_TRUE(std::signbit(std::get<float>(back->start.savedKeys[2].value)));
    // An empty build accepts any.
    EXPECT_TRUE(Replay::Parse(r.Serialize(), "", error)) << error;
}

TEST(ReplayFile, RefusesWhatItCannotTrust) {
    const std::string good = Sample().Serialize();
    // Edits the first match in a fresh copy of the good file. A search text that is no longer in
    // the file fails the test, so a row can't go on without its damage.
    auto replace = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The error is a fragment to look for in the message, and an empty one means the file is
    // accepted. Rows without Resigned fail at the checksum or before it; the signed ones get past
    // it to the check they are about. In the last row the sample sets no other step until pass 6,
    // so 2^14 seconds hold for six passes: 6 x 16384 = 98304, more than the 86400 seconds of a
    // day.
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "this is not a replay file"},
        {"{\"scene\": \"Game\"}\n", "this is not a replay file"},
        {"curbside-replay 2\nbuild x\n", "the replay has format version 2; this build reads 1"},
        {good.substr(0, good.size() / 2), "the replay is cut short (it has no end line)"},
        {good.substr(0, good.size() - 1), "the replay is cut short"},
        {replace("2 keydown", "3 keydown"), "the replay is damaged: its checksum does not match"},
        {Resigned(replace("build 0123abcd", "build ffff")), "recorded by another build"},
        {Resigned(replace("2 keydown", "0 keydown")), "the events are out of order"},
        {Resigned(replace("6 step", "7 step")), "an event after the last pass"},
        {Resigned(replace("2 keydown Space", "2 keydown Hyper")), "an unknown key 'Hyper'"},
        {Resigned(replace("3 tilt", "3 wobble")), "an unknown event 'wobble'"},
        {Resigned(replace("step 1.111112p-6", "step nan")), "a number 'nan'"},
        {Resigned(replace("step 1.111112p-6", "step -1p+0")), "a negative frame step"},
        {Resigned(replace("key Cash int 500", "key Cash long 500")), "of the kind 'long'"},
        {Resigned(replace("screen 1600 900", "screen 1600 99999")), "a screen size out of range"},
        {Resigned(replace("resize 1024 600", "resize 0 600")), "a screen size out of range"},
        {Resigned(replace("focus 0", "focus 2")), "a focus that is neither 0 nor 1"},
        {Resigned(replace("scene \"Main Menu\"\n", "")), "it names no scene"},
        {Resigned(replace("\"press", "\"press")), ""},  // re-signed but unchanged: accepted
        // Words from the file are quoted escaped: nothing reaches the terminal as a command.
        {Resigned(replace("2 keydown Space", "2 keydown \x1b[2J")), "an unknown key '\\x1b[2J'"},
        {Resigned(replace("seed 4294967295", "\"se\\ned\" 1")), "an unknown line 'se\\ned'"},
        // Longer than a day of play: it would never end.
        {Resigned(good, 1'000'000'000), "longer than a run may last"},
        {Resigned(replace("step 1.111112p-6", "step 1p+14")), "longer than a run may last"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto r = Replay::Parse(c.text, "0123abcd", error);
        // Needs its own branch, because an empty fragment is found in any message and would prove
        // nothing below.
        if (c.error.empty()) {
            EXPECT_TRUE(r) << error;
            continue;
        }
        EXPECT_FALSE(r) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error << "\nexpected: " << c.error;
        // The cast matters where char is signed: a byte from 0x80 up would be negative and count
        // as a control character. The escape byte in the table, 0x1b, is below 0x20 and must
        // appear spelled out instead.
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x20;
        })) << error;
    }
}

// The members are built in the order they are declared, so the world must stay above the tap that
// is looked up from it.
class ReplayTapTest : public ::testing::Test {
protected:
    testing::TestWorld t;
    ReplayTap& tap = ReplayTap::Of(t.world);
    InputState& in = InputState::Instance();

    // Input given before this call belongs to the pass about to begin. EndPass moves the count on,
    // so whatever follows it is stamped with the next number.
    void Pass(float step = testing::TestWorld::kFrame) {
        tap.BeginPass(step);
        tap.EndPass();
        t.world.RunFrame(step);
    }
};

TEST_F(ReplayTapTest, RecordsInputsAndScriptActionsByPass) {
    tap.StartRecording({});
    in.KeyDown(KeyCode::Space);
    Pass();
    std::string error;
    // Of these four lines, two leave a trace in the recording: the key that is set, as a command,
    // and the hold, as a named input. The expectation and the wait change nothing in the world and
    // are not recorded.
    auto script = ScriptRunner::Parse(
        "set key Cash int 7\nhold throttle 0.5\nexpect key Cash 7\nwait 0.02\n", "t", error);
    ASSERT_TRUE(script) << error;
    ScriptRunner runner(std::move(*script));
    tap.BeginPass(0.5f);
    // Runs inside the pass, so its actions are stamped 1 and come after that pass's step, the
    // order the list below expects.
    runner.BeforeFrame(t.world);  // runs up to the wait
    tap.EndPass();
    // Two passes have ended by now, so this is stamped 2, equal to the pass count. The 7 is kept
    // as 1.
    in.SetGamepadAxis(GamepadAxis::LeftX, 7);  // clamped before it is kept
    Replay r = tap.Recorded();
    std::vector<ReplayEvent> want = {
        {.pass = 0, .kind = Kind::KeyDown, .id = static_cast<int>(KeyCode::Space)},
        {.pass = 0, .kind = Kind::Step, .x = testing::TestWorld::kFrame},
        {.pass = 1, .kind = Kind::Step, .x = 0.5f},
        {.pass = 1, .kind = Kind::Command, .text = "set key Cash int 7"},
        {.pass = 1, .kind = Kind::Named, .x = 0.5f, .text = "throttle"},
        {.pass = 2, .kind = Kind::GamepadAxis, .id = 0, .x = 1},
    };
    EXPECT_EQ(r.events, want);
    EXPECT_EQ(r.passes, 2);
}

// A recording that would grow past what a file may hold stops, and says so.
TEST_F(ReplayTapTest, ARecordingStopsAtItsLimit) {
    tap.StartRecording({});
    // Fills the recording exactly to its limit, which it may reach without stopping. Equal values
    // in a row each count as an input. The next one is turned away and ends the recording, so the
    // size stays the same.
    for (size_t i = 0; i < ReplayTap::kMaxEvents; ++i) in.SetAcceleration({0, -1, 0});
    EXPECT_TRUE(tap.Recording());
    in.SetAcceleration({0, 0, -1});
    EXPECT_FALSE(tap.Recording());
    EXPECT_EQ(tap.Recorded().events.size(), ReplayTap::kMaxEvents);
    EXPECT_EQ(t.log.Count("The recording stopped at pass 0: it reached 1000000 inputs"), 1u);
    t.world.RunFrame(testing::TestWorld::kFrame);
    EXPECT_EQ(Input::Acceleration().z, -1);  // the input itself still counts
}

TEST_F(ReplayTapTest, AReplayFeedsItsOwnInputsOnlyAndActsAsTheScriptDid) {
    Replay r;
    r.events = {
        {.pass = 0, .kind = Kind::Named, .x = 0.75f, .text = "brake"},
        {.pass = 1, .kind = Kind::Step, .x = 0.25f},
        {.pass = 1, .kind = Kind::Command, .text = "set key Cash int 42"},
        {.pass = 2, .kind = Kind::KeyDown, .id = static_cast<int>(KeyCode::P)},
        {.pass = 3, .kind = Kind::Command, .text = "set run Nowhere x 1"},
    };
    r.passes = 3;
    {
        // The inner scope ends the player's life before the last checks, which is what gives the
        // world back to live input.
        ReplayPlayer player(r);
        player.Attach(t.world);
        in.SetNamed("throttle", 1);  // the window's own input: dropped
        in.KeyDown(KeyCode::W);
        EXPECT_FALSE(tap.TakeSkip());  // only a press, a click or Escape asks to skip
        in.PointerDown(-1, {5, 5});
        EXPECT_TRUE(tap.TakeSkip());
        EXPECT_FALSE(tap.TakeSkip());
        // No step is recorded for pass 0, so the usual 1/60 applies. After that pass is played,
        // the answer is the 0.25 of pass 1, read before pass 1 itself is played.
        EXPECT_EQ(player.NextStep(), 1.0f / 60.0f);
        player.PlayPass(t.world);
        EXPECT_EQ(player.NextStep(), 0.25f);
        t.world.RunFrame(player.NextStep());
        EXPECT_EQ(Input::GetNamed("brake"), 0.75f);
        EXPECT_EQ(Input::GetNamed("throttle"), 0);
        EXPECT_FALSE(Input::GetKey(KeyCode::W));
        player.PlayPass(t.world);
        EXPECT_EQ(PreferenceStore::GetInt("Cash"), 42);
        player.PlayPass(t.world);
        // Finished counts passes, not events: all three are played, yet the command stamped 3 is
        // still waiting. PlayRest carries it out, and because it fails where nothing had failed
        // before, it is reported with its pass.
        EXPECT_TRUE(player.Finished());
        t.world.RunFrame(0.25f);
        EXPECT_TRUE(Input::GetKey(KeyCode::P));
        EXPECT_TRUE(player.Divergence().empty());
        player.PlayRest(t.world);
        EXPECT_NE(player.Divergence().find("pass 3: set run Nowhere x 1"), std::string::npos)
            << player.Divergence();
    }
    // Once the replay is gone, live input reaches the world again.
    in.KeyDown(KeyCode::W);
    t.world.RunFrame(testing::TestWorld::kFrame);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

// Watching a level in play goes by frames: the passes in which an ad held the
// recorded game fold into the next frame, without their presses on that ad.
TEST_F(ReplayTapTest, PlayingByFramesFoldsTheHeldPassesIn) {
    Replay r;
    r.events = {
        {.pass = 0, .kind = Kind::Named, .x = 1, .text = "throttle"},
        {.pass = 1, .kind = Kind::KeyDown, .id = static_cast<int>(KeyCode::W)},
        {.pass = 1, .kind = Kind::AdPress, .x = 10, .y = 10},
        {.pass = 1, .kind = Kind::Held},
        {.pass = 2, .kind = Kind::Held},
        {.pass = 3, .kind = Kind::KeyDown, .id = static_cast<int>(KeyCode::P)},
    };
    r.passes = 4;
    ReplayPlayer player(r);
    int adPresses = 0;
    // Set before any pass is played, so a press on the ad that got through would be counted.
    player.adPress = [&](int, int) { ++adPresses; };
    player.Attach(t.world);
    player.PlayFrame(t.world);
    EXPECT_EQ(player.PassesPlayed(), 1);
    t.world.RunFrame(testing::TestWorld::kFrame);
    EXPECT_EQ(Input::GetNamed("throttle"), 1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    // Plays passes 1 and 2, which were held, together with pass 3, the first that was not, so the
    // count goes from 1 to 4 in one call. The W pressed during the hold arrives in the same frame
    // as the P of pass 3.
    player.PlayFrame(t.world);
    EXPECT_EQ(player.PassesPlayed(), 4);
    EXPECT_TRUE(player.Finished());
    t.world.RunFrame(testing::TestWorld::kFrame);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    EXPECT_EQ(adPresses, 0);
}

}  // namespace
}  // namespace curbside
