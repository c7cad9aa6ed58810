// SPDX-License-Identifier: MIT
#include "services/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>

#include "engine/debug_log.h"
#include "engine/user_data.h"
#include "engine/world.h"
#include "sqlite_check.h"
#include "temp_folder.h"

namespace curbside {
namespace {
namespace fs = std::filesystem;
using Value = PreferenceBackend::Value;

// Reads the whole file in binary mode, so two results are equal exactly when the files hold the
// same bytes. A file that cannot be opened gives an empty string rather than an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file is closed before the caller's next line opens it as a store. Earlier contents are dropped.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs fixed SQL on a file outside the store, as another program would.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a file that does not exist yet, which the damage cases below rely on to
    // build a database from nothing.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free releases it. SQLite leaves the pointer null on
    // success, and a std::string must not be built from null.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // The connection is closed before this check, because a failing ASSERT returns at once. It
    // returns from this helper only, so the calling test runs on with the failure recorded.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

using testing::QuickCheck;

// Files that a damaged store was moved to, journal files left out.
std::vector<fs::path> AsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    // The order of a directory_iterator is unspecified, so a caller that finds several files must
    // not rely on which comes first.
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    return found;
}

// prefs.db.damaged-YYYYMMDDTHHMMSSZ
bool IsTimestampedAsideName(const std::string& name) {
    const std::string prefix = "prefs.db.damaged-", shape =
                                                        "dddddddd"
                                                        "Tdddddd"
                                                        "Z";
    // The prefix has 17 characters and the shape 16, so only names of exactly 33 characters go on
    // to the loop. A name with anything appended, such as a counter or a journal suffix, is turned
    // down here.
    if (name.size() != prefix.size() + shape.size() || !name.starts_with(prefix)) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = name[prefix.size() + i];
        // A 'd' in the shape accepts one decimal digit, and 'T' and 'Z' must match themselves. The
        // digits are not checked to form a real date. The cast is needed because isdigit is
        // undefined for negative char values.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return false;
    }
    return true;
}

// Floats compare by bits so that NaN and -0 count as kept only when exact.
bool SameValue(const Value& a, const Value& b) {
    // An int and a float are never the same value here, even 1 and 1.0f. Past this line both sides
    // hold the same alternative, so the std::get calls below cannot throw.
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) ==
           std::bit_cast<std::uint32_t>(std::get<float>(b));
}

// GoogleTest builds a new fixture for each test, so no test sees a store left by another. The
// folder member must stay declared before the path, whose initializer reads it.
class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path file = folder.Path() / "prefs.db";
};

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveCloseAndReopenExactly) {
    SetUserDataFolder(folder.Path());
    EXPECT_EQ(SqlitePreferenceBackend::DefaultPath(), file);
    // The entries are listed in the byte order of their keys, because the loop at the end compares
    // them with All() position by position. A new entry has to go in at its sorted place. The key
    // with a NUL inside is given its length of 10, as a plain literal would stop after three
    // characters.
    const std::vector<PreferenceBackend::Entry> written = {
        {"", 5},
        {"Car0", 1},
        {"Cash", std::numeric_limits<int>::min()},
        {"Music", -0.0f},
        {"Nan", std::numeric_limits<float>::quiet_NaN()},
        {"Quote' OR 1=1; DROP TABLE prefs; --", std::numeric_limits<int>::max()},
        {"Sound", 0.5f},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {std::string("nul\0inside", 10), 7},
        {"\xc3\xa9t\xc3\xa9", -std::numeric_limits<float>::infinity()},
    };
    {
        // The capture starts before the store is built, so a line logged while opening would be
        // caught as well.
        LogCapture log;
        SqlitePreferenceBackend store(SqlitePreferenceBackend::DefaultPath());
        EXPECT_TRUE(store.Persistent());
        for (const auto& e : written) store.Set(e.key, e.value);
        EXPECT_TRUE(log.Lines().empty());
    }
    SetUserDataFolder({});
    LogCapture log;
    // The second store is given the path directly, so this half does not depend on the user data
    // folder set at the top.
    SqlitePreferenceBackend store(file);
    EXPECT_TRUE(log.Lines().empty());
    std::vector<PreferenceBackend::Entry> all = store.All();
    ASSERT_EQ(all.size(), written.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].key, written[i].key);
        EXPECT_TRUE(SameValue(all[i].value, written[i].value)) << written[i].key;
    }
    EXPECT_EQ(QuickCheck(file), "ok");
}

TEST_F(SqlitePreferenceStoreTest, KeysAreCaseSensitiveAndTheLastSetWinsWhateverItsKind) {
    World world;
    {
        SqlitePreferenceBackend store(file);
        // The static PreferenceStore calls below go to the store installed here. It is uninstalled
        // before the block ends, so that the pointer does not outlive the store.
        PreferenceStore::Install(&store);
        PreferenceStore::SetInt("Cash", 150);
        PreferenceStore::SetInt("cash", 3);
        PreferenceStore::SetFloat("CASH", 1.0f);
        // Sound goes from int to float and Music from float to int, so a change of kind is covered
        // in both directions. Each key must end up with one value, not one for each kind.
        PreferenceStore::SetInt("Sound", 1);
        PreferenceStore::SetFloat("Sound", 0.5f);
        PreferenceStore::SetFloat("Music", 1.0f);
        PreferenceStore::SetInt("Music", 2);
        PreferenceStore::Install(nullptr);
    }
    SqlitePreferenceBackend store(file);
    PreferenceStore::Install(&store);
    EXPECT_EQ(PreferenceStore::GetInt("Cash"), 150);
    EXPECT_EQ(PreferenceStore::GetInt("cash"), 3);
    EXPECT_EQ(PreferenceStore::GetFloat("CASH"), 1.0f);
    // An int and a float of the same value stay apart: the other kind reads
    // the default.
    EXPECT_EQ(PreferenceStore::GetInt("CASH", -1), -1);
    EXPECT_EQ(PreferenceStore::GetFloat("Sound"), 0.5f);
    EXPECT_EQ(PreferenceStore::GetInt("Sound", -1), -1);
    EXPECT_EQ(PreferenceStore::GetInt("Music"), 2);
    EXPECT_EQ(PreferenceStore::GetFloat("Music", -1.0f), -1.0f);
    EXPECT_FALSE(PreferenceStore::HasKey("CaSh"));
    // Seven sets leave five keys: Cash, cash, CASH, Sound and Music. A sixth entry would mean that
    // a change of kind had added a row instead of replacing it.
    EXPECT_EQ(store.All().size(), 5u);
    PreferenceStore::Install(nullptr);
}

// One way for a store file to be unusable. The make function leaves such a file at the given path,
// and the name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the logged error
};

// Writes 400 long keys so that the table needs more than one page. The store closes on return,
// which moves the write-ahead log into the main file, so callers can cut or patch that file
// directly.
void MakeFilledStore(const fs::path& file) {
    SqlitePreferenceBackend store(file);
    for (int i = 0; i < 400; ++i)
        store.Set("a fairly long key so that the table spans pages " + std::to_string(i), i);
}

// The reason text pins down which check turned the file away, so a case cannot pass by being
// refused for some other cause. The zero-length case matters because SQLite itself accepts an
// empty file as a new, empty database.
const DamageCase kDamageCases[] = {
    {"ZeroLength", [](const fs::path& f) { WriteBytes(f, ""); }, "empty file"},
    {"Truncated",
     [](const fs::path& f) {
         MakeFilledStore(f);
         // Half the size plus 100 bytes always ends inside a page. With ten pages of 4096 bytes
         // that is 20480 + 100 = 20580, five whole pages and a fragment. The file header stays
         // intact, so the file is still recognised as a database.
         fs::resize_file(f, fs::file_size(f) / 2 + 100);
     },
     "malformed"},
    {"RandomBytes",
     [](const fs::path& f) {
         // The fixed seed gives the same 8192 bytes on each run, so a failure can be repeated.
         std::mt19937 random(1234);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         WriteBytes(f, bytes);
     },
     "not a database"},
    {"TextFile", [](const fs::path& f) { WriteBytes(f, "Cash=150\nSound=1.0\n"); },
     "not a database"},
    {"ForeignApplication",
     [](const fs::path& f) {
         // The schema version is 1 and a table named prefs exists, yet the expected reason names
         // the application id: that has to be what the store reports first.
         RunSql(f,
                "PRAGMA application_id=305419896; PRAGMA user_version=1;"
                " CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value INTEGER)");
     },
     "application id 305419896"},
    {"NoApplicationId", [](const fs::path& f) { RunSql(f, "CREATE TABLE notes(text TEXT)"); },
     "application id 0"},
    {"MissingTable",
     [](const fs::path& f) {
         // The id and the version are the right ones here, so the check of the table itself is
         // reached.
         RunSql(f,
                "PRAGMA application_id=" + std::to_string(SqlitePreferenceBackend::kApplicationId) +
                    "; PRAGMA user_version=1; CREATE TABLE other(x)");
     },
     "no such table"},
    {"WrongTable",
     [](const fs::path& f) {
         // A table of the right name but with no kind column. The logged reason quotes the columns
         // it found.
         RunSql(f,
                "PRAGMA application_id=" + std::to_string(SqlitePreferenceBackend::kApplicationId) +
                    "; PRAGMA user_version=1; CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
     },
     "the prefs table has the columns (key TEXT PRIMARY KEY, value)"},
    // Layouts that take every write but give back values the next start
    // cannot read, or refuse the game's writes outright.
    {"TextColumns",
     [](const fs::path& f) {
         // SQLite gives a TEXT column text affinity: an integer 150 written to it is stored as the
         // string '150'. The write succeeds, so only a look at the layout finds this out before
         // values are lost.
         RunSql(f,
                "PRAGMA application_id=" + std::to_string(SqlitePreferenceBackend::kApplicationId) +
                    "; PRAGMA user_version=1; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
                    " kind TEXT NOT NULL, value TEXT NOT NULL) WITHOUT ROWID");
     },
     "kind TEXT NOT NULL, value TEXT NOT NULL) instead of"},
    {"ExtraNotNullColumn",
     [](const fs::path& f) {
         // A row inserted without an owner would break that column's NOT NULL rule, so opening and
         // reading would work while saving would not.
         RunSql(f,
                "PRAGMA application_id=" + std::to_string(SqlitePreferenceBackend::kApplicationId) +
                    "; PRAGMA user_version=1; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
                    " kind INTEGER NOT NULL, value INTEGER NOT NULL, owner TEXT NOT NULL)"
                    " WITHOUT ROWID");
     },
     "owner TEXT NOT NULL) instead of"},
    {"NoSchemaVersion",
     [](const fs::path& f) {
         // A database whose user_version was never set reports 0. That counts as damage and is
         // moved aside, unlike version 2 in a later test, which is left in place.
         RunSql(f,
                "PRAGMA application_id=" + std::to_string(SqlitePreferenceBackend::kApplicationId) +
                    "; CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value INTEGER)");
     },
     "schema version 0"},
};

// Runs the one test below once for each entry of kDamageCases, each time in a folder of its own.
class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {
protected:
    TempFolder folder;
    fs::path file = folder.Path() / "prefs.db";
};

TEST_P(DamagedStoreTest, IsMovedAsideWithOneLogLineAndReplacedByAWorkingStore) {
    GetParam().make(file);
    // Taken before the store sees the file, so the copy moved aside can be compared with what was
    // there at first.
    const std::string before = ReadBytes(file);
    {
        LogCapture log;
        SqlitePreferenceBackend store(file);
        // This has to stop the test on failure, because the next line indexes the first log line.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find(file.string() + " was damaged ("), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
        EXPECT_NE(line.find("started a fresh one"), std::string::npos) << line;

        std::vector<fs::path> aside = AsideFiles(folder.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(IsTimestampedAsideName(aside[0].filename().string())) << aside[0];
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
        // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
        EXPECT_TRUE(ReadBytes(aside[0]) == before);

        EXPECT_TRUE(store.Persistent());
        EXPECT_TRUE(store.All().empty());
        store.Set("Cash", 150);
    }
    // A second start shows that the replacement is a sound store in its own right: it opens
    // without a log line, keeps the value, and adds no second file to the one already moved aside.
    LogCapture log;
    SqlitePreferenceBackend reopened(file);
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_TRUE(reopened.Get("Cash"));
    EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 150));
    EXPECT_EQ(AsideFiles(folder.Path()).size(), 1u);
}

// The last argument names each run after its case, so a failure reads
// Damage/DamagedStoreTest.(test name)/ZeroLength instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& damage) { return std::string(damage.param.name); });

TEST_F(SqlitePreferenceStoreTest, AStoreThatFailsItsCheckKeepsEveryValueThatStillReads) {
    MakeFilledStore(file);
    { SqlitePreferenceBackend(file).Set("Cash", 55555); }
    // With no log file left, the main file holds the current pages. Otherwise the next open could
    // read a page from the log and never meet the byte changed below.
    ASSERT_FALSE(fs::exists(folder.Path() / "prefs.db-wal"));
    // One flipped byte in a page header: the check fails, every row still reads.
    std::string bytes = ReadBytes(file);
    // The SQLite header stores the page size at offsets 16 and 17, high byte first: 0x10 and 0x00
    // give 16 * 256 + 0 = 4096. The casts keep a byte of 0x80 or more from turning negative.
    const size_t pageSize = static_cast<size_t>(static_cast<unsigned char>(bytes[16]) << 8 |
                                                static_cast<unsigned char>(bytes[17]));
    // Offset 7 of the second page is its count of fragmented free bytes. XOR with 0x05 changes it
    // whatever it was, 0 becoming 5 for example, and touches no row.
    bytes[pageSize + 7] ^= 0x05;
    WriteBytes(file, bytes);
    // Confirms that the change really fails SQLite's check. Without this the test could pass on a
    // healthy file.
    ASSERT_NE(QuickCheck(file), "ok");
    {
        LogCapture log;
        SqlitePreferenceBackend store(file);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("was damaged ("), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("keeping the 401 values that still read"), std::string::npos)
            << log.Lines()[0];
        // The 400 generated keys and Cash make 401. The values are already available in the
        // session that found the damage, not just after a restart.
        EXPECT_EQ(store.All().size(), 401u);
        ASSERT_EQ(AsideFiles(folder.Path()).size(), 1u);
        // The copy moved aside must hold the damaged bytes as they were found, so salvaging the
        // rows may not alter it.
        EXPECT_TRUE(ReadBytes(AsideFiles(folder.Path())[0]) == bytes);
    }
    LogCapture log;
    SqlitePreferenceBackend reopened(file);
    // The rebuilt file has to be clean: a second start logs nothing and still finds the same 401
    // values.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    EXPECT_EQ(reopened.All().size(), 401u);
    ASSERT_TRUE(reopened.Get("Cash"));
    EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 55555));
    ASSERT_TRUE(reopened.Get("a fairly long key so that the table spans pages 399"));
    EXPECT_TRUE(
        SameValue(*reopened.Get("a fairly long key so that the table spans pages 399"), 399));
}

TEST_F(SqlitePreferenceStoreTest, DamageTwiceInOneSecondKeepsBothCopies) {
    WriteBytes(file, "first");
    { SqlitePreferenceBackend store(file); }
    // The first store has left a fresh database at this path, which is overwritten here with new
    // damage. The two names carry a time in whole seconds, so they would usually be equal, and the
    // second move must not replace the first copy.
    WriteBytes(file, "second");
    { SqlitePreferenceBackend store(file); }
    std::vector<fs::path> aside = AsideFiles(folder.Path());
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
    // Sorted because the folder listing comes in no fixed order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SqlitePreferenceStoreTest, JournalFilesMoveAsideWithTheirDatabase) {
    // A store whose latest writes are still in its log when it is found damaged.
    WriteBytes(file, "not a database");
    // A log left behind under this name would sit next to the fresh database, to which its
    // contents do not belong.
    WriteBytes(folder.Path() / "prefs.db-wal", "log bytes");
    { SqlitePreferenceBackend store(file); }
    std::vector<fs::path> aside = AsideFiles(folder.Path());
    ASSERT_EQ(aside.size(), 1u);
    // The suffix comes after the timestamp, so the pair still has the names by which SQLite
    // connects a database with its log.
    EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), "log bytes");
}

TEST_F(SqlitePreferenceStoreTest, AStoreFromANewerVersionIsLeftUntouchedAndTheSessionRunsInMemory) {
    {
        SqlitePreferenceBackend store(file);
        store.Set("Cash", 99999);
    }
    // The one thing that changes is the version number. The bytes are read after this, so that the
    // comparison below covers what the store does and not this edit.
    RunSql(file, "PRAGMA user_version=2");
    const std::string before = ReadBytes(file);
    {
        LogCapture log;
        SqlitePreferenceBackend store(file);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(
            log.Lines()[0].find(file.string() +
                                " was written by a newer version of the game (schema version 2)"),
            std::string::npos)
            << log.Lines()[0];
        EXPECT_FALSE(store.Persistent());
        // The file holds Cash = 99999, but the session must not show values from a layout it does
        // not know.
        EXPECT_FALSE(store.Get("Cash"));
        store.Set("Cash", 150);
        ASSERT_TRUE(store.Get("Cash"));
        EXPECT_TRUE(SameValue(*store.Get("Cash"), 150));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // Checked after the store has closed, so an attempt to save the in-memory 150 at exit would
    // show up too.
    EXPECT_TRUE(ReadBytes(file) == before);
    EXPECT_TRUE(AsideFiles(folder.Path()).empty());
    // With the version set back, the value of 99999 is readable again, so the player's data came
    // through the session unharmed.
    RunSql(file, "PRAGMA user_version=1");
    SqlitePreferenceBackend store(file);
    ASSERT_TRUE(store.Get("Cash"));
    EXPECT_TRUE(SameValue(*store.Get("Cash"), 99999));
}

TEST_F(SqlitePreferenceStoreTest, MalformedEntriesAreSkippedWithOneLineAndTheRestIsKept) {
    {
        SqlitePreferenceBackend store(file);
        store.Set("Cash", 150);
    }
    // Each row breaks one rule: a kind of 7, a number of 2^32 that does not fit a 32-bit int, a
    // negative number for a float, text for a value, and a blob for a key. SQLite takes them
    // because its column types convert where they can and do not refuse the rest.
    RunSql(file,
           "INSERT INTO prefs VALUES('BadKind', 7, 1), ('TooBig', 0, 4294967296),"
           " ('NegativeFloat', 1, -1), ('TextValue', 0, 'x'), (X'00', 0, 1)");
    LogCapture log;
    SqlitePreferenceBackend store(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("has 5 malformed entries"), std::string::npos) << log.Lines()[0];
    EXPECT_TRUE(store.Persistent());
    // The five bad rows are left out of the session, and they do not cause the whole file to be
    // treated as damaged.
    ASSERT_EQ(store.All().size(), 1u);
    EXPECT_TRUE(SameValue(*store.Get("Cash"), 150));
}

// Makes every write fail the way a full disk does, without filling one.
void FailWrites(const fs::path& file) {
    // The triggers live in the database file, so they also affect a store that is already open.
    // One covers new keys and the other existing ones, and their message is the reason the log
    // lines are expected to quote.
    RunSql(file,
           "CREATE TRIGGER full_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk "
           "is full'); END;"
           " CREATE TRIGGER full_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'disk "
           "is full'); END");
}
void HealWrites(const fs::path& file) {
    // Works only after FailWrites, since dropping a trigger that does not exist is an error.
    // Likewise FailWrites cannot run twice without this in between.
    RunSql(file, "DROP TRIGGER full_insert; DROP TRIGGER full_update");
}

TEST_F(SqlitePreferenceStoreTest, ValuesSetTogetherAreSavedAllOrNone) {
    { SqlitePreferenceBackend(file).Set("Play1", 0); }
    // The last of them cannot be written.
    RunSql(file,
           "CREATE TRIGGER no_music BEFORE INSERT ON prefs WHEN NEW.key = 'Music'"
           " BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    // Music comes last, so the five entries before it could be written. Saved one by one they
    // would leave the file half updated.
    const std::vector<PreferenceBackend::Entry> firstRun = {{"Play1", 1},    {"XPPoints", 0},
                                                            {"Cash", 150},   {"Car0", 1},
                                                            {"Sound", 1.0f}, {"Music", 1.0f}};
    {
        LogCapture log;
        SqlitePreferenceBackend store(file);
        store.SetTogether(firstRun);
        // The whole group stays pending, not just the entry that failed.
        EXPECT_EQ(store.PendingWrites(), 6u);
        // What the file holds now, as the next start would find it after a kill.
        {
            SqlitePreferenceBackend other(file);
            // A second store on the same file sees just the old Play1 = 0: nothing of the failed
            // group has reached the disk.
            EXPECT_EQ(other.All().size(), 1u);
            EXPECT_TRUE(SameValue(*other.Get("Play1"), 0));
        }
        // Removed while the first store is still alive, so that its closing at the end of the
        // block can save the group.
        RunSql(file, "DROP TRIGGER no_music");
    }
    SqlitePreferenceBackend reopened(file);
    // Play1 is overwritten and five keys are new, which makes six.
    EXPECT_EQ(reopened.All().size(), 6u);
    EXPECT_TRUE(SameValue(*reopened.Get("Play1"), 1));
    EXPECT_TRUE(SameValue(*reopened.Get("Music"), 1.0f));
}

// A clock the test moves by hand.
struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    SqlitePreferenceBackend::Clock Get() {
        // The returned function refers to this object, so the clock must be declared before the
        // store that uses it and live longer.
        return [this] { return now; };
    }
};

TEST_F(SqlitePreferenceStoreTest, FailedWritesStayPendingAndAreRetriedWithABackOff) {
    ManualClock clock;
    {
        SqlitePreferenceBackend store(file, clock.Get());
        store.Set("Cash", 1);
        FailWrites(file);
        LogCapture log;
        // Cash already has a row and Sound does not, so the failure is met for a changed key and
        // for a new one. Just the first is logged: a full disk must not fill the log with a line
        // for each set.
        store.Set("Cash", 150);
        store.Set("Sound", 1.0f);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(file.string() + " could not save \"Cash\" (disk is full)"),
                  std::string::npos)
            << log.Lines()[0];
        // Reads return the values that could not be saved, so the running game does not notice the
        // failed disk.
        EXPECT_TRUE(SameValue(*store.Get("Cash"), 150));
        EXPECT_TRUE(SameValue(*store.Get("Sound"), 1.0f));
        EXPECT_EQ(store.PendingWrites(), 2u);

        // The disk has room again, but nothing is tried before the retry is due.
        HealWrites(file);
        clock.now += SqlitePreferenceBackend::kFirstRetry / 2;
        store.RetryPendingWrites();
        // A new value set during the wait joins the pending ones without a write of its own. The
        // file is healed by now, so an attempt would have succeeded and the count would not be 3.
        store.Set("Music", 1.0f);
        EXPECT_EQ(store.PendingWrites(), 3u);
        EXPECT_EQ(log.Lines().size(), 1u);
        // One and a half times the first wait has now passed since the failure, so the retry is
        // due and saves the three values together.
        clock.now += SqlitePreferenceBackend::kFirstRetry;
        store.RetryPendingWrites();
        EXPECT_EQ(store.PendingWrites(), 0u);
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_NE(log.Lines()[1].find(file.string() + " saved the 3 values that were waiting"),
                  std::string::npos)
            << log.Lines()[1];
    }
    SqlitePreferenceBackend reopened(file);
    ASSERT_EQ(reopened.All().size(), 3u);
    EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 150));
    EXPECT_TRUE(SameValue(*reopened.Get("Sound"), 1.0f));
    EXPECT_TRUE(SameValue(*reopened.Get("Music"), 1.0f));
}

TEST_F(SqlitePreferenceStoreTest, TheBackOffGrowsWhileWritesKeepFailing) {
    ManualClock clock;
    SqlitePreferenceBackend store(file, clock.Get());
    store.Set("Cash", 1);
    FailWrites(file);
    LogCapture log;
    store.Set("Cash", 2);
    // Each failed retry waits twice as long as the one before, up to the cap.
    auto wait = SqlitePreferenceBackend::kFirstRetry;
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The explicit type converts both durations to one, which std::min needs. If the first
        // wait is F, the uncapped waits run F, 2F, 4F up to 512F on the tenth attempt, and
        // kLastRetry limits them.
        std::chrono::steady_clock::duration due = std::min<std::chrono::steady_clock::duration>(
            wait, SqlitePreferenceBackend::kLastRetry);
        // Stops one millisecond short of the due time. The last millisecond is added further down,
        // so each pass moves the clock by exactly one wait.
        clock.now += due - std::chrono::milliseconds(1);
        store.RetryPendingWrites();
        EXPECT_EQ(store.PendingWrites(), 1u);
        // Healing the file makes an early attempt visible: it would succeed and bring the pending
        // count to 0.
        HealWrites(file);
        store.RetryPendingWrites();  // not due yet: the healed file is not tried
        EXPECT_EQ(store.PendingWrites(), 1u) << attempt;
        FailWrites(file);
        clock.now += std::chrono::milliseconds(1);
        store.RetryPendingWrites();  // due, and fails again
        wait *= 2;
    }
    // The one line is from the first failure. The ten failed retries add none.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SqlitePreferenceStoreTest, PendingWritesAreSavedAtExitOrGivenUpWithOneLine) {
    ManualClock clock;
    {
        SqlitePreferenceBackend store(file, clock.Get());
        store.Set("Cash", 1);
        FailWrites(file);
        store.Set("Cash", 150);
        // The clock never moves in this test, so no retry falls due and the save can only come
        // from closing the store.
        HealWrites(file);
        // Closing does not wait for the back-off.
    }
    {
        SqlitePreferenceBackend reopened(file);
        EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 150));
    }
    // Declared outside the block so that it also catches what the store logs while it is being
    // destroyed.
    LogCapture log;
    {
        SqlitePreferenceBackend store(file, clock.Get());
        FailWrites(file);
        store.Set("Cash", 300);
        store.Set("XPPoints", 10);
    }
    ASSERT_EQ(log.Lines().size(), 2u);
    // The full text is compared, including the count, the reason and the order of the keys. The
    // line before it is the one for the first failed write.
    EXPECT_EQ(log.Lines()[1], "Preference store " + file.string() +
                                  " gave up saving 2 values at exit (disk is full): \"Cash\", "
                                  "\"XPPoints\"");
    SqlitePreferenceBackend reopened(file);
    // The value given up was 300, and the file keeps the 150 saved earlier.
    EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 150));
}

TEST_F(SqlitePreferenceStoreTest, AFileRemovedWhileInUseIsWrittenAnewWithTheSessionsValues) {
    {
        SqlitePreferenceBackend store(file);
        store.Set("Cash", 1);
        store.Set("Car0", 1);
        // An open file stays usable after its name is removed, so later writes would succeed and
        // then vanish with the last descriptor. The store has to notice this by itself, as
        // SQLite's writes need not fail.
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(file.string() + s);
        LogCapture log;
        store.Set("Cash", 150);
        store.Set("Sound", 1.0f);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(
            log.Lines()[0].find(file.string() + " was removed or replaced while the game ran"),
            std::string::npos)
            << log.Lines()[0];
        EXPECT_TRUE(store.Persistent());
    }
    LogCapture log;
    SqlitePreferenceBackend reopened(file);
    EXPECT_TRUE(log.Lines().empty());
    // Car0 was set before the removal and not touched since, so its presence shows that the new
    // file gets the whole session and not just the later sets.
    ASSERT_EQ(reopened.All().size(), 3u);
    EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 150));
    EXPECT_TRUE(SameValue(*reopened.Get("Car0"), 1));
    EXPECT_TRUE(SameValue(*reopened.Get("Sound"), 1.0f));
}

TEST_F(SqlitePreferenceStoreTest, AStoreThatCannotBeCreatedRunsInMemoryWithOneLine) {
    LogCapture log;
    // SQLite can create a missing file but not the folder around it.
    SqlitePreferenceBackend store(folder.Path() / "missing folder" / "prefs.db");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("could not be created"), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(store.Persistent());
    store.Set("Cash", 150);
    EXPECT_TRUE(SameValue(*store.Get("Cash"), 150));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Lowers a resource limit of this process for the life of the object.
class LimitFor {
public:
    LimitFor(int resource, rlim_t soft) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit is lowered. With the hard limit untouched, a process without
        // privileges may raise the soft one again, which the destructor depends on. The limit
        // holds for the whole process, so keep such a scope short.
        lowered.rlim_cur = soft;
        EXPECT_EQ(setrlimit(resource_, &lowered), 0);
    }
    ~LimitFor() { setrlimit(resource_, &saved_); }

private:
    int resource_;
    rlimit saved_{};
};

// The store is closed before the file is read, so the returned bytes include the write. They are
// the reference for tests that expect the file not to change.
std::string StoreWithCash(const fs::path& file) {
    {
        SqlitePreferenceBackend store(file);
        store.Set("Cash", 500);
    }
    return ReadBytes(file);
}

TEST_F(SqlitePreferenceStoreTest, AFileThatCannotBeOpenedIsLeftWhereItIs) {
    const std::string before = StoreWithCash(file);
    {
        // The capture first: it makes the log's own state, whose file stream the
        // sanitizer's type check could not inspect once no descriptor is left.
        LogCapture log;
        // Every file descriptor in use: not one more can be opened.
        int next = dup(0);
        close(next);
        LimitFor noMoreFiles(RLIMIT_NOFILE, static_cast<rlim_t>(next));
        // Declared after the limit, so it is destroyed while the limit still holds. The Cash = 1
        // set below therefore cannot reach the file at exit, and the last check finds 500.
        SqlitePreferenceBackend store(file);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(file.string() + " could not be read ("), std::string::npos)
            << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("left it untouched"), std::string::npos) << log.Lines()[0];
        EXPECT_FALSE(store.Persistent());
        store.Set("Cash", 1);
    }
    EXPECT_TRUE(AsideFiles(folder.Path()).empty());
    EXPECT_TRUE(ReadBytes(file) == before);
    SqlitePreferenceBackend store(file);
    EXPECT_TRUE(SameValue(*store.Get("Cash"), 500));
}

TEST_F(SqlitePreferenceStoreTest, AFolderInThePlaceOfTheFileIsLeftAlone) {
    fs::create_directory(file);
    LogCapture log;
    SqlitePreferenceBackend store(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("could not be read"), std::string::npos) << log.Lines()[0];
    // A folder is not a damaged store: renaming it would take away whatever somebody keeps in it.
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(AsideFiles(folder.Path()).empty());
}

TEST_F(SqlitePreferenceStoreTest, APipeInThePlaceOfTheFileOrItsLogIsLeftAloneAtOnce) {
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
        TempFolder own;
        const fs::path store = own.Path() / "prefs.db";
        // For the log case a real store comes first. Closing it removes its own log file, which
        // leaves the name free for the pipe.
        if (std::string(name) != "prefs.db") StoreWithCash(store);
        // Opening a pipe can block until another process opens its other end, so the store has to
        // look at the file type first. A hang here would freeze the game at its start.
        ASSERT_EQ(mkfifo((own.Path() / name).c_str(), 0600), 0);
        LogCapture log;
        SqlitePreferenceBackend opened(store);
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_NE(log.Lines()[0].find("is not a regular file"), std::string::npos)
            << log.Lines()[0];
        EXPECT_FALSE(opened.Persistent());
        EXPECT_TRUE(fs::is_fifo(own.Path() / name));
    }
}

TEST_F(SqlitePreferenceStoreTest, ADiskFullAtStartKeepsTheValuesReadAndPlaysOnThemInMemory) {
    const std::string before = StoreWithCash(file);
    // Writing past the file size limit sends SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, much as it does on a full disk.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    {
        // No file may grow by a byte: the store's index and log cannot be made.
        LimitFor full(RLIMIT_FSIZE, 0);
        LogCapture log;
        SqlitePreferenceBackend store(file);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(file.string() + " cannot be written ("), std::string::npos)
            << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("playing on the 1 values read from it"), std::string::npos)
            << log.Lines()[0];
        EXPECT_FALSE(store.Persistent());
        // Unlike a file from a newer version, this one can be read, so the session starts from its
        // values and not from an empty store.
        ASSERT_TRUE(store.Get("Cash"));
        EXPECT_TRUE(SameValue(*store.Get("Cash"), 500));
        store.Set("Cash", 650);
        EXPECT_TRUE(SameValue(*store.Get("Cash"), 650));
    }
    signal(SIGXFSZ, previous);
    // The store closed while the limit was still in force, so the 650 stayed in memory and the
    // file is as it was.
    EXPECT_TRUE(ReadBytes(file) == before);
    EXPECT_TRUE(AsideFiles(folder.Path()).empty());
}

TEST_F(SqlitePreferenceStoreTest, AStoreThatCouldNotBeOpenedAtStartIsTriedAgainAndLosesNothing) {
    StoreWithCash(file);
    ManualClock clock;
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    {
        // Held in an optional so that the limit can be lifted in the middle of the block while the
        // store lives on. Building it in place avoids a temporary, whose destructor would restore
        // the limit at once.
        std::optional<LimitFor> full(std::in_place, RLIMIT_FSIZE, 0);
        LogCapture log;
        SqlitePreferenceBackend store(file, clock.Get());
        EXPECT_FALSE(store.Persistent());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("the file is tried again"), std::string::npos)
            << log.Lines()[0];
        store.Set("Cash", 55555);
        EXPECT_EQ(store.PendingWrites(), 1u);
        // The disk has room again: the next retry opens the file and writes.
        full.reset();
        store.Set("XPPoints", 999);
        // The disk has room, but the retry is not due, so setting a value does not reopen the
        // file.
        EXPECT_FALSE(store.Persistent());
        // The longest wait there is, so the retry is due whatever step the back-off has reached.
        clock.now += SqlitePreferenceBackend::kLastRetry;
        store.RetryPendingWrites();
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.PendingWrites(), 0u);
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_NE(log.Lines()[1].find("can be written again; saving the 2 values set meanwhile"),
                  std::string::npos)
            << log.Lines()[1];
        // Set after the file was opened again, this value must be saved like in any normal
        // session.
        store.Set("Sound", 1.0f);
    }
    signal(SIGXFSZ, previous);
    SqlitePreferenceBackend reopened(file);
    EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 55555));
    EXPECT_TRUE(SameValue(*reopened.Get("XPPoints"), 999));
    EXPECT_TRUE(SameValue(*reopened.Get("Sound"), 1.0f));
}

TEST_F(SqlitePreferenceStoreTest, ValuesSetWhileTheFileIsLockedAreSavedAtExit) {
    StoreWithCash(file);
    // Another program holds the file locked while the game starts.
    sqlite3* other = nullptr;
    // A plain SQLite connection plays the other program. In exclusive mode it keeps its lock after
    // the update and until it is closed, so the store cannot read Cash, which goes from 500 to
    // 501.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Its last write still in the log, so not even a look at the file gets past the lock.
    ASSERT_EQ(
        sqlite3_exec(other,
                     "PRAGMA locking_mode=EXCLUSIVE; UPDATE prefs SET value = 501 WHERE key = "
                     "'Cash';",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        LogCapture log;
        SqlitePreferenceBackend store(file);
        EXPECT_FALSE(store.Persistent());
        // Seeing no saves, the menu takes it for a first run: those values
        // must not replace the player's, what is set after them is kept.
        store.SetTogether({{"Play1", 1}, {"Cash", 150}});
        store.Set("XPPoints", 999);
        EXPECT_NE(log.Lines()[0].find("could not be read"), std::string::npos) << log.Lines()[0];
        // The lock goes before the store does, so the store finds the file free when it closes and
        // can merge what it holds.
        sqlite3_close(other);
    }
    SqlitePreferenceBackend reopened(file);
    // The 150 came from SetTogether and gives way to the 501 in the file, while Play1, which the
    // file lacked, is added. A plain Set such as XPPoints is kept as well.
    EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 501));
    EXPECT_TRUE(SameValue(*reopened.Get("Play1"), 1));
    EXPECT_TRUE(SameValue(*reopened.Get("XPPoints"), 999));
}

// Opens a read-only store and checks that the start says so in one line and
// the session plays on its values; 0 when all holds. Root may write any file,
// so as root this runs in a child process as nobody.
int OpenReadOnlyStore(const fs::path& file) {
    // Outlives the store, so that lines logged while it closes are counted by the last check.
    // Results are returned as numbers because a failed expectation in a child process would not
    // reach the parent's test report.
    LogCapture log;
    {
        SqlitePreferenceBackend store(file);
        if (log.Lines().size() != 1 ||
            log.Lines()[0].find("cannot be written (the file is read-only)") == std::string::npos)
            return 1;
        if (!store.Get("Cash") || std::get<int>(*store.Get("Cash")) != 500) return 2;
        store.Set("Cash", 650);
        // Asks for a retry on purpose: a file known to be read-only must not bring a second log
        // line.
        store.RetryPendingWrites();
        if (std::get<int>(*store.Get("Cash")) != 650) return 3;
    }
    return log.Lines().size() == 1 ? 0 : 4;  // nothing more, at exit either
}

TEST_F(SqlitePreferenceStoreTest, AReadOnlyFileIsSaidAtStartOnce) {
    const std::string before = StoreWithCash(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int result = 0;
    if (geteuid() != 0) {
        result = OpenReadOnlyStore(file);
    } else {
        // The child needs to enter the folder and could create files in it, so the file's own
        // permission is what stops the writes.
        fs::permissions(folder.Path(), fs::perms::all);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            // The group is changed first, because after giving up the root user the process may no
            // longer change it. _exit ends the child here, so it never runs the rest of the test
            // or its clean-up; 9 means that the switch failed.
            _exit(setresgid(kNobody, kNobody, kNobody) == 0 &&
                          setresuid(kNobody, kNobody, kNobody) == 0
                      ? OpenReadOnlyStore(file)
                      : 9);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code to read, so it fails here.
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    }
    EXPECT_EQ(result, 0) << "1: not one line naming the read-only file at start, 2: values not "
                            "read, 3: a set lost, 4: more lines at exit";
    EXPECT_TRUE(ReadBytes(file) == before);
}

TEST_F(SqlitePreferenceStoreTest, AStoreOpenInAnotherProcessCannotBeTakenAlone) {
    StoreWithCash(file);
    // Another process plays on the store until it is told to stop.
    int ready[2], stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    // The fork comes before this process opens its own store below, since a SQLite connection must
    // not be carried into a child.
    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        SqlitePreferenceBackend running(file);
        running.Set("Cash", 600);
        char c = 1;
        // The byte on ready says that the store is open and written to. The read then blocks,
        // which keeps the store open until the parent sends a byte on stop.
        bool told = write(ready[1], &c, 1) == 1 && read(stop[0], &c, 1) == 1;
        _exit(told ? 0 : 1);
    }
    char c = 0;
    // Waits for the child's byte, so the attempt below cannot run before the other process has the
    // store open.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    SqlitePreferenceBackend import(file);
    std::string error;
    EXPECT_FALSE(import.TakeAlone(error));
    EXPECT_NE(error.find("is open in another process"), std::string::npos) << error;
    ASSERT_EQ(write(stop[1], &c, 1), 1);
    int status = 0;
    // Waiting for the exit matters: the system drops a process's file locks when it ends, and the
    // second TakeAlone relies on that.
    ASSERT_EQ(waitpid(game, &status, 0), game);
    for (int fd : {ready[0], ready[1], stop[0], stop[1]}) close(fd);
    // Once the game has closed, the import takes the file, and a game started
    // meanwhile finds it busy and plays on in memory.
    EXPECT_TRUE(import.TakeAlone(error)) << error;
    EXPECT_TRUE(import.ReplaceAll({{"Cash", 700}}, error)) << error;
    {
        LogCapture log;
        // This store is in the same process as the import and must still find the file busy, so
        // the hold has to work between connections and not just between processes.
        SqlitePreferenceBackend late(file);
        EXPECT_FALSE(late.Persistent());
    }
}

TEST_F(SqlitePreferenceStoreTest, TheStoreKeepsItsJournalInWalMode) {
    {
        SqlitePreferenceBackend fresh(file);
        fresh.Set("Cash", 1);
    }
    // Also a store of ours that was switched back to a rollback journal.
    RunSql(file, "PRAGMA journal_mode=DELETE");
    // The journal mode is stored in the file, so the change made above lasts until opening the
    // store sets it back.
    SqlitePreferenceBackend store(file);
    store.Set("Cash", 2);
    sqlite3* db = nullptr;
    // A separate connection reads the mode, so the answer comes from the file and not from what
    // the store believes.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is compared
    // first. The statement in turn has to be finalized before the connection can close.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(SqlitePreferenceStoreTest, ReplaceAllWritesEveryValueOrNone) {
    const std::vector<PreferenceBackend::Entry> imported = {{"Cash", 4321}, {"Sound", 0.1f}};
    {
        SqlitePreferenceBackend store(file);
        store.Set("Cash", 1);
        store.Set("XPPoints", 70);
        std::string error;
        // A write that fails half way (the first row goes in, the next cannot)
        // leaves the file and the session as they were.
        FailWrites(file);
        EXPECT_FALSE(store.ReplaceAll(imported, error));
        EXPECT_NE(error.find(file.string() + " could not be written (disk is full)"),
                  std::string::npos)
            << error;
        // A failed import must leave the session alone too: both old values are still there, and
        // Cash is 1 and not 4321.
        EXPECT_EQ(store.All().size(), 2u);
        EXPECT_TRUE(SameValue(*store.Get("Cash"), 1));
        HealWrites(file);
        ASSERT_TRUE(store.ReplaceAll(imported, error)) << error;
        EXPECT_FALSE(store.Get("XPPoints"));  // the file's values are the whole store now
        EXPECT_TRUE(SameValue(*store.Get("Cash"), 4321));
    }
    {
        SqlitePreferenceBackend reopened(file);
        ASSERT_EQ(reopened.All().size(), 2u);
        EXPECT_TRUE(SameValue(*reopened.Get("Cash"), 4321));
        // 0.1 has no exact binary form, so comparing bits shows that the float was stored without
        // rounding through text.
        EXPECT_TRUE(SameValue(*reopened.Get("Sound"), 0.1f));
    }
    // A store that runs in memory only cannot take an import that would be lost.
    RunSql(file, "PRAGMA user_version=2");
    LogCapture log;
    SqlitePreferenceBackend newer(file);
    std::string error;
    // The session would take the values and lose them at exit, so the import is refused with an
    // error instead of reporting success.
    EXPECT_FALSE(newer.ReplaceAll(imported, error));
    EXPECT_NE(error.find("cannot be written this session"), std::string::npos) << error;
}

}  // namespace
}  // namespace curbside
