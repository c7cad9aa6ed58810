// SPDX-License-Identifier: MIT
// Scene files: every field kind, references, prefabs, bindings, and a table of
// bad files that must fail with one clear message and leave nothing behind.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene_loader.h"
#include "platform/type_registry.h"
#include "support/test_world.h"

namespace curbside {
namespace {

// The enumerators need matching strings in EnumNames below; a name that is not listed there, such
// as "Third" in the table of bad files, is refused.
enum class ProbeMode { First, Second };
// A record is plain data inside a list field. Its reference shows that paths are also resolved in
// nested values, not just in a component's own fields.
struct ProbeRecord {
    int index = 0;
    Ref<SceneObject> where;
};

// One field for each kind of value the loader reads, and one operation for each kind of argument a
// binding can carry. The defaults differ from what the Good scene is expected to set, so a field
// that was skipped shows up.
class Probe : public Behaviour {
public:
    int count = 0;
    float ratio = 0;
    bool flag = false;
    std::string label;
    ProbeMode mode = ProbeMode::First;
    Vector3 offset;
    Quaternion turn;
    Color tint;
    Ref<SceneObject> other;
    Ref<Probe> probe;
    Ref<Probe> anyProbe;
    std::vector<int> list;
    std::vector<ProbeRecord> records;
    std::vector<OperationBinding> clicks;

    // Filled by the operations and left out of the description below, so a scene file cannot set
    // it.
    std::vector<std::string> calls;
    void Count() { calls.push_back("Count"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    // std::to_string prints a float with six decimals, so 0.5 is recorded as "0.500000".
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    void Toggle(bool b) { calls.push_back(std::string("Toggle ") + (b ? "true" : "false")); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    // An empty reference is recorded as "none" instead of being followed.
    void Point(Ref<SceneObject> o) {
        calls.push_back("Point " + (o ? o->Name() : std::string("none")));
    }
};

}  // namespace

// A specialization has to sit in a namespace that encloses its template, so the unnamed namespace
// is closed before this and opened again after it. ProbeMode can still be named from here.
template <>
struct EnumNames<ProbeMode> {
    // The strings stand in the order of the enumerators; keep both lists in step when a mode is
    // added.
    static constexpr std::string_view values[] = {"First", "Second"};
};

namespace {

// These member names are the keys a scene file uses inside each element of "records".
CURBSIDE_DESCRIBE_RECORD(ProbeRecord, t) {
    CURBSIDE_FIELD(t, index);
    CURBSIDE_FIELD(t, where);
}

// A scene can name just what is listed here: "cnt" in the table of bad files fails as an unknown
// field and "Nxt" as an unknown operation. A new member of Probe needs a line of its own before a
// file can use it.
CURBSIDE_DESCRIBE(Probe, t) {
    CURBSIDE_FIELD(t, count);
    CURBSIDE_FIELD(t, ratio);
    CURBSIDE_FIELD(t, flag);
    CURBSIDE_FIELD(t, label);
    CURBSIDE_FIELD(t, mode);
    CURBSIDE_FIELD(t, offset);
    CURBSIDE_FIELD(t, turn);
    CURBSIDE_FIELD(t, tint);
    CURBSIDE_FIELD(t, other);
    CURBSIDE_FIELD(t, probe);
    CURBSIDE_FIELD(t, anyProbe);
    CURBSIDE_FIELD(t, list);
    CURBSIDE_FIELD(t, records);
    CURBSIDE_FIELD(t, clicks);
    CURBSIDE_OPERATION(t, Count);
    CURBSIDE_OPERATION(t, Add);
    CURBSIDE_OPERATION(t, Scale);
    CURBSIDE_OPERATION(t, Toggle);
    CURBSIDE_OPERATION(t, Say);
    CURBSIDE_OPERATION(t, Point);
}

// The two strings are joined by the compiler, so CURBSIDE_TEST_DIR must expand to a string
// literal.
const std::filesystem::path kFixtures = CURBSIDE_TEST_DIR "/engine/fixtures";

class SceneLoaderTest : public ::testing::Test {
protected:
    // Registration has to come before the first load, because a scene file refers to a component
    // type by its name.
    void SetUp() override {
        CURBSIDE_REGISTER(ProbeRecord);
        CURBSIDE_REGISTER(Probe);
    }
    // The world gets the fixture folder, which is how the tests can load "Good" or "Second" by
    // bare name.
    testing::TestWorld t{kFixtures};
};

TEST_F(SceneLoaderTest, ReadsEveryFieldKind) {
    ASSERT_TRUE(t.world.LoadSceneNow("Good"))
        << (t.log.Lines().empty() ? "" : t.log.Lines().back());
    // The path starts at a root object. The null check must be an ASSERT, since the lines after it
    // follow the pointer.
    SceneObject* root = t.world.FindByPath("/Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_NEAR((root->Rotation() * Vector3::Forward()).x, 1.0f, 1e-5);  // yaw 90 turns +z to +x
    auto* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->ratio, 0.25f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->mode, ProbeMode::Second);
    EXPECT_EQ(p->offset, (Vector3{1, 2, 3}));
    // The tolerance is tight enough to tell 128/255, about 0.50196, from a plain 0.5.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->list, (std::vector<int>{1, 2, 3}));
    // The child is inactive, as the last line of the test shows, yet the path lookup and the
    // references to it must still find it.
    SceneObject* child = t.world.FindByPath("/Root/Child");
    EXPECT_EQ(p->other.TryGet(), child);
    EXPECT_EQ(p->probe.TryGet(), child->GetComponent<Probe>());
    EXPECT_EQ(p->anyProbe.TryGet(), child->GetComponent<Probe>());
    // Asserting the size first keeps the indexing below within the list.
    ASSERT_EQ(p->records.size(), 2u);
    EXPECT_EQ(p->records[1].index, 5);
    EXPECT_EQ(p->records[1].where.TryGet(), child);
    EXPECT_FALSE(child->ActiveSelf());
}

TEST_F(SceneLoaderTest, BindingsCallOperationsWithEachArgumentKind) {
    ASSERT_TRUE(t.world.LoadSceneNow("Good"));
    auto* p = t.world.FindByPath("/Root")->GetComponent<Probe>();
    // The bindings belong to the root's Probe but act on the one its "probe" field refers to, so
    // the calls are read from there. They must appear in the order of the list.
    for (auto& b : p->clicks) b.Invoke();
    EXPECT_EQ(p->probe->calls, (std::vector<std::string>{"Count", "Add 2", "Scale 0.500000",
                                                         "Toggle true", "Say hi", "Point Root"}));
}

TEST_F(SceneLoaderTest, PrefabsAreInstancedWithOverrides) {
    ASSERT_TRUE(t.world.LoadSceneNow("Good"));
    SceneObject* wheel = t.world.FindByPath("/Root/Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->LocalPosition(), (Vector3{0, 0, 5}));  // the instance's transform wins
    // The prefab brings a Probe and the instance names it again, which must change the existing
    // component instead of adding a second.
    auto probes = wheel->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 1u);  // restated, not added twice
    EXPECT_EQ(probes[0]->count, 99);
    EXPECT_EQ(probes[0]->list, (std::vector<int>{5}));  // fields the instance leaves alone stay
    EXPECT_EQ(probes[0]->other.TryGet(), wheel->Find("Hub"));  // prefab paths start at its root
}

TEST_F(SceneLoaderTest, ALoadReplacesTheSceneAndKeepsSurvivors) {
    ASSERT_TRUE(t.world.LoadSceneNow("Good"));
    // Ref notices when its object is destroyed and then tests false. A raw pointer to the old root
    // would dangle after the load.
    Ref<SceneObject> root(t.world.FindByPath("/Root"));
    Ref<SceneObject> keeper(t.world.FindByPath("/Keeper"));
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_TRUE(root);  // applied at the end of the frame, not at once
    t.Frames(1);
    EXPECT_FALSE(root);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(t.world.ActiveScene().name, "Second");
    // Two components of one type on a plain object stay two.
    auto probes = t.world.FindByPath("/SecondRoot")->GetComponents<Probe>();
    // This is the counterpart of the prefab test: merging by type applies to an instance's
    // overrides, not to components listed twice on an ordinary object.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->count, 1);
    EXPECT_EQ(probes[1]->count, 2);
}

TEST_F(SceneLoaderTest, SceneNamesCannotReachOutsideTheSceneFolders) {
    // The names are refused by the call itself, so no frame is needed to see the failure. An empty
    // name is refused like one that holds a path.
    for (const char* name : {"../engine/fixtures/Good", "/etc/passwd", "", "fixtures/Good"}) {
        EXPECT_FALSE(SceneManager::LoadScene(name)) << name;
    }
}

// The label is there to name the case in a failure. The json is a whole scene file, and the
// message must contain the expected text but may hold more.
struct BadCase {
    const char* label;
    std::string json;
    std::string expected;  // a part of the one message
};

// Builds a file that is well formed apart from its depth: the brackets balance and the tail closes
// the fields, the component, the object and the top. A depth of 200 can therefore be refused for
// its nesting, not for broken JSON.
std::string Nested(size_t depth) {
    std::string s =
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"list": )";
    s += std::string(depth, '[') + std::string(depth, ']') + "}}]}]}";
    return s;
}

TEST_F(SceneLoaderTest, BadFilesFailWithOneMessageAndBuildNothing) {
    // Most messages start with the place of the fault, written as object path, component type and
    // field, for example /A:Probe.count. The out-of-range numbers are ones a bare conversion would
    // spoil: 1e300 has no finite float, 4294967296 is 2 to the 32nd and would become 0 in 32 bits,
    // and 18446744073709551615 would become -1 as a signed value.
    const std::vector<BadCase> cases = {
        {"malformed", R"({"objects": [ {"name": "A",  ]})", "malformed JSON"},
        {"not an object", R"([1, 2])", "must hold a JSON object"},
        {"unknown type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "/A/B: unknown component type \"Nope\""},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"cnt": 1}}]}]})",
         "/A:Probe: unknown field \"cnt\""},
        {"wrong kind",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "7"}}]}]})",
         "/A:Probe.count: expected an integer, got a string"},
        {"wrong enum",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mode": "Third"}}]}]})",
         "/A:Probe.mode: unknown value \"Third\""},
        {"dangling ref",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"other": "/A/Gone"}}]}]})",
         "/A:Probe.other: reference to nothing: \"/A/Gone\""},
        {"wrong component",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"probe": "/B"}}]}, {"name": "B"}]})",
         "reference to nothing: \"/B\" has no Probe"},
        {"unknown operation",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"clicks": [{"target": "/A:Probe", "operation": "Nxt"}]}}]}]})",
         "/A:Probe.clicks[0]: unknown operation \"Nxt\" on Probe"},
        {"wrong argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"clicks": [{"target": "/A:Probe", "operation": "Add", "argument": "x"}]}}]}]})",
         "operation \"Add\" of Probe does not take a string"},
        {"too deep", Nested(200), "nesting deeper than 64 levels"},
        {"unknown prefab", R"({"objects": [{"prefab": "Missing"}]})", "unknown prefab \"Missing\""},
        {"prefab loop", R"({"objects": [{"prefab": "Loops"}]})", "prefabs nested deeper than 8"},
        {"no name", R"({"objects": [{"active": true}]})", "needs a \"name\""},
        {"bad transform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         "/A: transform.position must be an array of three numbers"},
        // Numbers past what the field can hold are refused before any conversion.
        {"huge transform", R"({"objects": [{"name": "A", "transform": {"scale": [1, 1e300, 1]}}]})",
         "/A: transform.scale must be an array of three numbers, each finite"},
        {"huge float",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"ratio": 1e300}}]}]})",
         "/A:Probe.ratio: number out of range"},
        {"float past float",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"ratio": -3.5e38}}]}]})",
         "/A:Probe.ratio: number out of range"},
        {"huge whole float",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 6e50}}]}]})",
         "/A:Probe.count: integer out of range"},
        {"unsigned past int64",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 18446744073709551615}}]}]})",
         "/A:Probe.count: integer out of range"},
        {"huge enum",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mode": 1e20}}]}]})",
         "/A:Probe.mode: integer out of range"},
        {"huge vector",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"offset": [0, 1e39, 0]}}]}]})",
         "/A:Probe.offset: expected an array of three numbers (finite)"},
        {"huge quaternion",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"turn": {"x": 0, "y": 0, "z": 0, "w": 1e300}}}]}]})",
         "/A:Probe.turn: a quaternion needs finite numbers"},
        {"huge float argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"clicks": [{"target": "/A:Probe", "operation": "Scale", "argument": 1e300}]}}]}]})",
         "/A:Probe.clicks[0]: the binding argument is a number out of range"},
        {"huge int argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"clicks": [{"target": "/A:Probe", "operation": "Add", "argument": 4294967296}]}}]}]})",
         "/A:Probe.clicks[0]: the binding argument is an integer out of range"},
    };
    // The process id keeps test programs that run at the same time from writing to the same file.
    auto file = std::filesystem::temp_directory_path() /
                ("curbside_bad_" + std::to_string(::getpid()) + ".json");
    for (auto& c : cases) {
        {
            // The inner block closes the stream, and so flushes the text, before the loader opens
            // the file.
            std::ofstream out(file);
            out << c.json;
        }
        // Without this the count of one line below would include the messages of earlier cases.
        t.log.Clear();
        // Taken before the load, so that the check after it shows that a file which failed halfway
        // added no root.
        size_t rootsBefore = t.world.Roots().size();
        EXPECT_FALSE(t.world.LoadAdditive(file)) << c.label;
        // One message per bad file is part of what is tested: a fault must not set off follow-up
        // errors. It is an ASSERT because the next line reads entry 0.
        ASSERT_EQ(t.log.Lines().size(), 1u) << c.label;
        const std::string& line = t.log.Lines()[0];
        // The message must also say which file was at fault, not just where in it.
        EXPECT_NE(line.find(file.string()), std::string::npos) << c.label << ": " << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << c.label << ": " << line;
        EXPECT_EQ(t.world.Roots().size(), rootsBefore) << c.label;
    }
    std::filesystem::remove(file);
}

// Prefabs that place other prefabs many times over: the load stops at its cap
// with one message naming the scene and the prefab it was expanding.
TEST_F(SceneLoaderTest, PrefabsThatMultiplyStopAtTheCapsWithOneMessage) {
    // A case describes a chain of prefab files. Each level but the last places the next one
    // `copies` times, and the last holds `plainChildren` copies of `leaf`, so a few small files
    // stand for a very large scene.
    struct Case {
        const char* label;
        int levels;  // Level0 places Level1 `copies` times, and so on
        int copies;
        int plainChildren;  // of the innermost level
        std::string expected;
        std::string leaf = R"({"name": "Leaf"})";  // each plain child
        size_t padding = 0;                        // blanks after the innermost level's object
    };
    // One leaf object with 4000 components. The test on i leaves out the comma before the first.
    std::string manyComponents = R"({"name": "Leaf", "components": [)";
    for (int i = 0; i < 4000; ++i)
        manyComponents += i ? R"(, {"type": "Probe"})" : R"({"type": "Probe"})";
    manyComponents += "]}";
    // Each case is meant to pass one cap well before the others. Eight levels of 10 copies ask for
    // over 11 million instances. 60 copies of 2000 leaves make about 120,000 objects from 61
    // instances. 60 leaves of 4000 components make 240,000 components on 121 objects. 100 copies
    // of a file padded by 1 MB come to about 100 MB with 201 objects.
    const Case cases[] = {
        {"instances", 8, 10, 0,
         "more than " + std::to_string(SceneLoader::kMaxPrefabInstances) +
             " prefab instances in one load (at prefab "},
        {"objects", 2, 60, 2000,
         "more than " + std::to_string(SceneLoader::kMaxObjects) +
             " objects in one load (in prefab "},
        // Few objects, but each with thousands of components.
        {"components", 2, 60, 1,
         "more than " + std::to_string(SceneLoader::kMaxComponents) +
             " components in one load (in prefab ",
         manyComponents},
        // A large prefab placed over and over.
        {"bytes", 2, 100, 1,
         "more than " + std::to_string(SceneLoader::kMaxExpandedBytes >> 20) +
             " MB of prefab files placed in one load (at prefab ",
         R"({"name": "Leaf"})", size_t{1} << 20},
    };
    const auto folder =
        std::filesystem::temp_directory_path() / ("curbside_bomb_" + std::to_string(::getpid()));
    // Added once for the whole loop; the folder is emptied and refilled for each case.
    t.world.prefabFolders.push_back(folder);
    for (const Case& c : cases) {
        // Clears the files of the previous case. The first writes Level0 to Level7, and the next
        // uses just two of them.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (int level = 0; level < c.levels; ++level) {
            std::string children;
            // With two levels, level 0 is not the last and places Level1, while level 1 is the
            // last and holds the leaves.
            bool last = level + 1 == c.levels;
            int count = last ? c.plainChildren : c.copies;
            for (int i = 0; i < count; ++i) {
                if (i) children += ", ";
                children +=
                    last ? c.leaf : R"({"prefab": "Level)" + std::to_string(level + 1) + R"("})";
            }
            // The stream is a temporary, so the file is closed at the end of the statement. The
            // padding is blanks after the closing brace, which add to the file's size without
            // changing its JSON.
            std::ofstream(folder / ("Level" + std::to_string(level) + ".json"))
                << R"({"name": "Level)" << level << R"(", "children": [)" << children << "]}"
                << std::string(last ? c.padding : 0, ' ');
        }
        auto scene = folder / "Scene.json";
        std::ofstream(scene) << R"({"objects": [{"prefab": "Level0"}]})";
        t.log.Clear();
        EXPECT_FALSE(t.world.LoadAdditive(scene)) << c.label;
        ASSERT_EQ(t.log.Lines().size(), 1u) << c.label;
        const std::string& line = t.log.Lines()[0];
        // The place in the message starts at the scene file and its first instance, even though
        // the cap is reached deep inside the prefabs.
        EXPECT_TRUE(line.starts_with(scene.string() + ": /Level0")) << c.label << ": " << line;
        // The expected text ends just where the prefab's path begins, so joining it with the
        // folder also checks which file is named.
        EXPECT_NE(line.find(c.expected + folder.string() + "/Level"), std::string::npos)
            << c.label << ": " << line;
        EXPECT_TRUE(t.world.Roots().empty()) << c.label;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SceneLoaderTest, AFileOverTheSizeCapIsRefused) {
    auto file = std::filesystem::temp_directory_path() /
                ("curbside_big_" + std::to_string(::getpid()) + ".json");
    {
        // The padding alone is as long as the cap, so the text around it is what takes the file
        // over the limit.
        std::ofstream out(file);
        out << R"({"objects": [], "padding": ")" << std::string(SceneLoader::kMaxFileBytes, 'x')
            << "\"}";
    }
    EXPECT_FALSE(t.world.LoadAdditive(file));
    EXPECT_EQ(t.log.Count("over the limit"), 1u);
    std::filesystem::remove(file);
}

TEST_F(SceneLoaderTest, AFailedSceneLoadKeepsTheCurrentScene) {
    ASSERT_TRUE(t.world.LoadSceneNow("Second"));
    // The file goes into the fixture folder because LoadScene looks scenes up by name there. It is
    // removed again at the end of the test.
    auto bad = kFixtures / "Broken.json";
    {
        std::ofstream out(bad);
        out << "{ nope";
    }
    EXPECT_TRUE(SceneManager::LoadScene("Broken"));  // the file exists; it fails when applied
    t.Frames(1);
    // A load that fails when it is applied must leave the old scene's name and its objects in
    // place.
    EXPECT_EQ(t.world.ActiveScene().name, "Second");
    EXPECT_NE(t.world.FindByPath("/SecondRoot"), nullptr);
    EXPECT_EQ(t.log.Count("malformed JSON"), 1u);
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace curbside
