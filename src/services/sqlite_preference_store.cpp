// SPDX-License-Identifier: MIT
#include "services/sqlite_preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/user_data.h"
#include "platform/debug_log.h"
#include "services/store_files.h"

namespace curbside {
namespace fs = std::filesystem;

namespace {
// The kind column keeps an int and a float of equal value apart; floats are
// stored as their bit pattern so every value, NaN and -0 included, comes back
// exactly (SQLite turns a NaN real into NULL).
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
struct HandleDeleter {
    void operator()(sqlite3* h) const { sqlite3_close_v2(h); }
};
using Handle = std::unique_ptr<sqlite3, HandleDeleter>;

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    return fs::path(file.native() + suffix);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// What an open found. Only damage moves the file aside: a file SQLite calls
// corrupt or not a database, or one whose contents are not a store of ours.
// Anything else that stops us (no file descriptor left, no permission, a
// read-only folder, a full disk, a lock) leaves the file alone, since the
// player's values are still in it.
enum class Verdict { Ok, Damaged, Newer, Unusable };

struct Checked {
    Verdict verdict = Verdict::Ok;
    std::string error;
    sqlite3_int64 version = 0;
    int malformedRows = 0;
    // Every row was read into the mirror, even if a later step failed.
    bool valuesRead = false;
    // The file says it is a store of ours, of this version: whatever of it
    // still reads is the player's.
    bool ours = false;
};

Verdict VerdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Verdict::Damaged;
        default:
            return Verdict::Unusable;
    }
}

// The one table the store writes, column by column as table_xinfo reports it.
struct Column {
    const char* name;
    const char* type;
    bool notNull;
    int primaryKey;
};
constexpr Column kLayout[] = {
    {"key", "TEXT", true, 1}, {"kind", "INTEGER", true, 0}, {"value", "INTEGER", true, 0}};

// A URI for a read-only look at the file: every byte but the plain ones
// escaped, so no character of the path is taken for a URI parameter.
std::string ReadOnlyUri(const fs::path& file, bool immutable) {
    std::string uri = "file:";
    for (char ch : file.native()) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::string ErrorText(sqlite3* h, int rc) { return h ? sqlite3_errmsg(h) : sqlite3_errstr(rc); }

// First column of the first row of a fixed query.
int QueryInt(sqlite3* h, const char* sql, sqlite3_int64& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(s.get(), 0);
    return SQLITE_OK;
}

int QueryText(sqlite3* h, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
}

std::optional<PreferenceBackend::Value> Decode(sqlite3_int64 kind, sqlite3_int64 value) {
    if (kind == kKindInt && value >= std::numeric_limits<int>::min() &&
        value <= std::numeric_limits<int>::max())
        return PreferenceBackend::Value(static_cast<int>(value));
    if (kind == kKindFloat && value >= 0 && value <= std::numeric_limits<std::uint32_t>::max())
        return PreferenceBackend::Value(std::bit_cast<float>(static_cast<std::uint32_t>(value)));
    return std::nullopt;
}

// Steps a "SELECT key, kind, value" through every row, keeping each whose key
// and value read back with the right types; the last step's result code.
using Values = std::map<std::string, PreferenceBackend::Value, std::less<>>;
int ReadRows(sqlite3_stmt* s, Values& mirror, int& malformedRows) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::optional<PreferenceBackend::Value> value;
        if (sqlite3_column_type(s, 0) == SQLITE_TEXT &&
            sqlite3_column_type(s, 1) == SQLITE_INTEGER &&
            sqlite3_column_type(s, 2) == SQLITE_INTEGER)
            value = Decode(sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2));
        if (!value) {
            ++malformedRows;
            continue;
        }
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        mirror.insert_or_assign(std::string(key, static_cast<size_t>(sqlite3_column_bytes(s, 0))),
                                *value);
    }
    return rc;
}

// A look at the file that writes nothing to it or beside it. Without a log
// beside it the file holds every committed value, and an immutable open needs
// no index file either; with one, SQLite must read the log through the index
// that is there.
int OpenReadOnly(const fs::path& file, sqlite3*& handle) {
    std::error_code ec;
    auto logSize = fs::file_size(WithSuffix(file, "-wal"), ec);
    bool log = !ec && logSize > 0;
    return sqlite3_open_v2(ReadOnlyUri(file, !log).c_str(), &handle,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// What still reads of a damaged store of ours: every sound row up to the
// first page that cannot be read.
Values Salvage(const fs::path& file) {
    Values values;
    sqlite3* raw = nullptr;
    int rc = OpenReadOnly(file, raw);
    Handle h(raw);
    sqlite3_stmt* select = nullptr;
    if (rc != SQLITE_OK || sqlite3_prepare_v2(h.get(), "SELECT key, kind, value FROM prefs", -1,
                                              &select, nullptr) != SQLITE_OK)
        return values;
    Statement s(select);
    int malformedRows = 0;
    ReadRows(s.get(), values, malformedRows);
    return values;
}

// Builds a complete store under a temporary name and renames it into place,
// so a process killed while creating it never leaves a half-made file behind.
bool CreateFresh(const fs::path& file, std::string& error) {
    fs::path temp = WithSuffix(file, ".new");
    std::error_code ec;
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(WithSuffix(temp, s), ec);
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Handle h(raw);
    const std::string script =
        std::string(StoreConnectionPragmas()) +
        "PRAGMA journal_mode=WAL; BEGIN;"
        " CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
        " kind INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        " PRAGMA application_id=" +
        std::to_string(SqlitePreferenceBackend::kApplicationId) +
        "; PRAGMA user_version=" + std::to_string(SqlitePreferenceBackend::kSchemaVersion) +
        "; COMMIT;";
    if (rc == SQLITE_OK) rc = sqlite3_exec(h.get(), script.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(h.get(), rc);
        h.reset();
        fs::remove(temp, ec);
        return false;
    }
    rc = sqlite3_close(h.release());
    if (rc != SQLITE_OK) {
        error = sqlite3_errstr(rc);
        return false;
    }
    // An index left by an earlier file of the same name must not be taken
    // for the new file's.
    fs::remove(WithSuffix(file, "-shm"), ec);
    fs::rename(temp, file, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

// Renames the file and its journal files to one timestamped name; returns
// the new name of the main file, or an empty path with `error` set.
fs::path MoveAside(const fs::path& file, std::string& error) {
    std::string base = file.native() + ".damaged-" + UtcStamp();
    auto taken = [](const std::string& b) {
        std::error_code ec;
        for (const char* s : {"", "-wal", "-shm"})
            if (fs::exists(fs::symlink_status(b + s, ec))) return true;
        return false;
    };
    std::string aside = base;
    for (int n = 2; taken(aside); ++n) aside = base + "-" + std::to_string(n);
    // The log first: without it the main file would lose its latest writes.
    for (const char* s : {"-wal", "-shm", ""}) {
        std::error_code ec;
        fs::path from = WithSuffix(file, s);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside + s, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
    }
    return aside;
}
}  // namespace

struct SqlitePreferenceBackend::Database {
    Handle handle;  // first, so that it closes after the statements
    Statement upsert, begin, commit, rollback;

    // Opens an existing file, checks that it is a sound store of ours and
    // reads every value into `mirror`. Read-only, it only reads and writes
    // nothing to the file or beside it, so it works in a read-only folder or
    // on a full disk.
    Checked Attach(const fs::path& file, Mirror& mirror, bool readOnly = false);
    int Prepare(const char* sql, Statement& out);
    // Empty when the prefs table has the columns this game writes.
    std::string LayoutMismatch();
};

std::string SqlitePreferenceBackend::Database::LayoutMismatch() {
    Statement info;
    if (Prepare("PRAGMA table_xinfo(prefs)", info) != SQLITE_OK)
        return sqlite3_errmsg(handle.get());
    std::string found, wanted;
    bool same = true;
    size_t n = 0;
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(info.get(), column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        std::string name = text(1), type = text(2);
        bool notNull = sqlite3_column_int(info.get(), 3) != 0;
        int primaryKey = sqlite3_column_int(info.get(), 5);
        if (!found.empty()) found += ", ";
        found += name;
        if (!type.empty()) found.append(" ").append(type);
        if (notNull) found += " NOT NULL";
        if (primaryKey) found += " PRIMARY KEY";
        same = same && n < std::size(kLayout) && name == kLayout[n].name &&
               type == kLayout[n].type && notNull == kLayout[n].notNull &&
               primaryKey == kLayout[n].primaryKey;
        ++n;
    }
    if (rc != SQLITE_DONE) return sqlite3_errmsg(handle.get());
    if (n == 0) return "no such table: prefs";
    if (same && n == std::size(kLayout)) return {};
    for (const Column& c : kLayout) {
        if (!wanted.empty()) wanted += ", ";
        wanted += std::string(c.name) + " " + c.type + (c.notNull ? " NOT NULL" : "") +
                  (c.primaryKey ? " PRIMARY KEY" : "");
    }
    return "the prefs table has the columns (" + found + ") instead of (" + wanted + ")";
}

int SqlitePreferenceBackend::Database::Prepare(const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(handle.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

Checked SqlitePreferenceBackend::Database::Attach(const fs::path& file, Mirror& mirror,
                                                  bool readOnly) {
    bool valuesRead = false, ours = false;
    auto fail = [&](int rc) {
        Checked c{VerdictFor(rc), ErrorText(handle.get(), rc)};
        c.valuesRead = valuesRead;
        c.ours = ours;
        return c;
    };
    sqlite3* raw = nullptr;
    int rc;
    if (readOnly) {
        rc = OpenReadOnly(file, raw);
    } else {
        rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    }
    handle.reset(raw);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3* h = handle.get();
    sqlite3_extended_result_codes(h, 1);
    // Until the file is known to be ours, closing it must not write into it.
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Only another running copy of the game competes for the file; better to
    // keep a value in memory than to stall a frame for long.
    sqlite3_busy_timeout(h, 100);

    sqlite3_int64 applicationId = 0, pages = 0, version = 0;
    if ((rc = QueryInt(h, "PRAGMA application_id", applicationId)) != SQLITE_OK) return fail(rc);
    if ((rc = QueryInt(h, "PRAGMA page_count", pages)) != SQLITE_OK) return fail(rc);
    if (pages == 0) return {Verdict::Damaged, "empty file"};
    if (applicationId != kApplicationId)
        return {Verdict::Damaged,
                "application id " + std::to_string(applicationId) + " is not this game's"};
    if ((rc = QueryInt(h, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    if (version > kSchemaVersion) return {Verdict::Newer, "", version};
    if (version != kSchemaVersion)
        return {Verdict::Damaged, "unknown schema version " + std::to_string(version)};
    ours = true;
    std::string check;
    if ((rc = QueryText(h, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") return {Verdict::Damaged, check, 0, 0, false, true};
    // A table of another layout would take every write and hand back values
    // this game cannot read at the next start.
    if (std::string mismatch = LayoutMismatch(); !mismatch.empty())
        return {Verdict::Damaged, mismatch};
    Statement select;
    if ((rc = Prepare("SELECT key, kind, value FROM prefs", select)) != SQLITE_OK) return fail(rc);
    Checked result;
    result.ours = true;
    if ((rc = ReadRows(select.get(), mirror, result.malformedRows)) != SQLITE_DONE) return fail(rc);
    select.reset();
    valuesRead = result.valuesRead = true;
    if (readOnly) return result;
    // A file without write permission opens, and reads, as if all were well:
    // every write would fail later, so it is said now.
    if (sqlite3_db_readonly(h, "main") == 1) {
        result.verdict = Verdict::Unusable;
        result.error = "the file is read-only";
        return result;
    }
    if ((rc =
             Prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                     " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                     upsert)) != SQLITE_OK ||
        (rc = Prepare("BEGIN IMMEDIATE", begin)) != SQLITE_OK ||
        (rc = Prepare("COMMIT", commit)) != SQLITE_OK ||
        (rc = Prepare("ROLLBACK", rollback)) != SQLITE_OK)
        return fail(rc);
    // Only now that the file is known to be ours may anything be written to it.
    std::string journal;
    if (std::string_view pragmas = StoreConnectionPragmas();
        !pragmas.empty() && (rc = sqlite3_exec(h, std::string(pragmas).c_str(), nullptr, nullptr,
                                               nullptr)) != SQLITE_OK)
        return fail(rc);
    if ((rc = QueryText(h, "PRAGMA journal_mode=WAL", journal)) != SQLITE_OK) return fail(rc);
    if (journal != "wal") {
        result.verdict = Verdict::Unusable;
        result.error = "the journal stays in " + journal + " mode";
        return result;
    }
    // A committed write survives a killed process; only a power cut can lose
    // the last ones, which costs a fraction of the time of a full sync.
    if ((rc = sqlite3_exec(h, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

SqlitePreferenceBackend::SqlitePreferenceBackend(fs::path file, Clock clock)
    : file_(std::move(file)), clock_(std::move(clock)) {
    Open();
}

SqlitePreferenceBackend::~SqlitePreferenceBackend() {
    if (pending_.empty()) return;
    // The last chance for values that failed to save: no back-off now.
    if (!db_ && retryOpen_) TryReopen();
    if (db_ && !pending_.empty()) WritePending(pending_.back());
    // The line at the start already said why nothing could be saved.
    if (pending_.empty() || (!db_ && lastError_ == startProblem_)) return;
    std::string keys;
    for (size_t i = 0; i < pending_.size() && i < 5; ++i)
        keys += (i ? ", \"" : "\"") + pending_[i] + "\"";
    if (pending_.size() > 5) keys += ", ...";
    DebugLog("Preference store " + file_.string() + " gave up saving " +
             std::to_string(pending_.size()) + " values at exit (" + lastError_ + "): " + keys);
}

fs::path SqlitePreferenceBackend::DefaultPath() { return UserDataFolder() / "prefs.db"; }

bool SqlitePreferenceBackend::Persistent() const { return db_ != nullptr; }

size_t SqlitePreferenceBackend::PendingWrites() const { return pending_.size(); }

std::optional<PreferenceBackend::Value> SqlitePreferenceBackend::Get(std::string_view key) const {
    auto it = mirror_.find(key);
    if (it == mirror_.end()) return std::nullopt;
    return it->second;
}

std::vector<PreferenceBackend::Entry> SqlitePreferenceBackend::All() const {
    std::vector<Entry> entries;
    entries.reserve(mirror_.size());
    for (const auto& [key, value] : mirror_) entries.push_back(Entry{key, value});
    return entries;
}

void SqlitePreferenceBackend::Open() {
    const std::string name = file_.string();
    const std::string sessionOnly = "; values are kept for this session only";
    const std::string triedAgain = "; values are kept in memory and the file is tried again";
    auto adopt = [&] {
        auto db = std::make_unique<Database>();
        Mirror mirror;
        Checked checked = db->Attach(file_, mirror);
        if (checked.verdict == Verdict::Ok) db_ = std::move(db);
        // Values read from a file that cannot be written are still the
        // player's: the session plays on them.
        if (checked.verdict == Verdict::Ok || checked.valuesRead) mirror_ = std::move(mirror);
        return checked;
    };
    // One message for both ways a fresh store can fail to start.
    auto startFresh = [&](std::string& error) {
        if (!CreateFresh(file_, error)) return false;
        Checked fresh = adopt();
        error = fresh.error;
        return fresh.verdict == Verdict::Ok;
    };

    std::error_code ec;
    // A pipe or a device in the place of a file would hold the start for
    // ever at the first read: only regular files are opened.
    for (const char* s : {"", "-wal", "-shm"}) {
        fs::file_status status = fs::status(WithSuffix(file_, s), ec);
        if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
            std::string line = "Preference store " + name + " could not be read (";
            line += WithSuffix(file_, s).string();
            line += " is not a regular file); left it untouched" + sessionOnly;
            DebugLog(line);
            return;
        }
    }
    bool exists = fs::exists(fs::symlink_status(file_, ec));
    bool strayLog = !exists && fs::exists(fs::symlink_status(WithSuffix(file_, "-wal"), ec));
    if (!exists && !strayLog) {
        std::string error;
        if (!startFresh(error)) {
            retryOpen_ = true;
            DebugLog("Preference store " + name + " could not be created (" + error + ")" +
                     triedAgain);
        }
        return;
    }
    Checked found =
        exists ? adopt()
               : Checked{Verdict::Damaged, "its write-ahead log is there without the database"};
    switch (found.verdict) {
        case Verdict::Ok:
            if (found.malformedRows > 0)
                DebugLog("Preference store " + name + " has " +
                         std::to_string(found.malformedRows) + " malformed entries; ignored them");
            return;
        case Verdict::Newer:
            DebugLog("Preference store " + name +
                     " was written by a newer version of the game (schema version " +
                     std::to_string(found.version) + "); left it untouched" + sessionOnly);
            return;
        case Verdict::Unusable: {
            // A lock or a full disk passes: the file is tried again while the game runs.
            retryOpen_ = true;
            startProblem_ = lastError_ = found.error;
            if (!found.valuesRead) {
                Database look;
                Mirror mirror;
                Checked read = look.Attach(file_, mirror, true);
                if (read.verdict == Verdict::Ok) mirror_ = std::move(mirror);
                found.valuesRead = read.verdict == Verdict::Ok;
            }
            unreadAtStart_ = !found.valuesRead;
            if (found.valuesRead)
                DebugLog("Preference store " + name + " cannot be written (" + found.error +
                         "); playing on the " + std::to_string(mirror_.size()) +
                         " values read from it, left it untouched" + triedAgain);
            else
                DebugLog("Preference store " + name + " could not be read (" + found.error +
                         "); left it untouched" + triedAgain);
            return;
        }
        case Verdict::Damaged:
            break;
    }
    // A flipped byte can fail the check while nearly every row still reads:
    // those values go on into the fresh store.
    Mirror kept = found.ours ? Salvage(file_) : Mirror{};
    const std::string keptText =
        found.ours ? ", keeping the " + std::to_string(kept.size()) + " values that still read"
                   : "";
    std::string error;
    fs::path aside = MoveAside(file_, error);
    if (aside.empty()) {
        mirror_ = std::move(kept);
        DebugLog("Preference store " + name + " is damaged (" + found.error +
                 ") and could not be moved aside (" + error + ")" + keptText + sessionOnly);
        return;
    }
    if (!startFresh(error)) {
        mirror_ = std::move(kept);
        DebugLog("Preference store " + name + " was damaged (" + found.error + "); moved it to " +
                 aside.string() + ", but a fresh one could not be created (" + error + ")" +
                 keptText + sessionOnly);
        return;
    }
    if (!kept.empty()) {
        std::vector<Entry> entries;
        for (auto& [key, value] : kept) entries.push_back({key, value});
        // Should the fresh file refuse them now, they wait as any failed write does.
        if (!ReplaceAll(entries, error)) {
            mirror_ = std::move(kept);
            for (const auto& entry : mirror_) pending_.push_back(entry.first);
        }
    }
    DebugLog("Preference store " + name + " was damaged (" + found.error + "); moved it to " +
             aside.string() + " and started a fresh one" + keptText);
}

void SqlitePreferenceBackend::Keep(std::string_view key, Value value) {
    auto it = mirror_.find(key);
    if (it == mirror_.end())
        mirror_.emplace(std::string(key), value);
    else
        it->second = value;
    if (!db_ && !retryOpen_) return;
    if (std::find(pending_.begin(), pending_.end(), key) == pending_.end())
        pending_.emplace_back(key);
}

void SqlitePreferenceBackend::Set(std::string_view key, Value value) {
    if (!provisional_.empty()) provisional_.erase(std::string(key));
    Keep(key, value);
    WriteNow(key);
}

void SqlitePreferenceBackend::SetTogether(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        Keep(e.key, e.value);
        if (!db_ && unreadAtStart_) provisional_.insert(e.key);
    }
    // Pending values are always written in one transaction.
    if (!entries.empty()) WriteNow(entries.back().key);
}

void SqlitePreferenceBackend::WriteNow(std::string_view key) {
    if (pending_.empty()) return;
    if (!db_) {
        RetryPendingWrites();
        return;
    }
    // While writes fail, each set waits for the next retry instead of
    // stalling its frame on a store that just failed.
    if (failedAttempts_ > 0 && clock_() < nextRetry_) return;
    // Writes to a file that was deleted under us would all "succeed" and be
    // gone at the next start.
    int moved = 0;
    sqlite3_file_control(db_->handle.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    if (moved) Reopen();
    if (db_) WritePending(key);
}

void SqlitePreferenceBackend::RetryPendingWrites() {
    if (pending_.empty() || clock_() < nextRetry_) return;
    if (!db_ && retryOpen_) TryReopen();
    if (db_ && !pending_.empty()) WritePending(pending_.back());
}

void SqlitePreferenceBackend::TryReopen() {
    std::error_code ec;
    std::string error;
    auto db = std::make_unique<Database>();
    Mirror stored;
    Checked checked;
    if (!fs::exists(fs::symlink_status(file_, ec)) && !CreateFresh(file_, error))
        checked = {Verdict::Unusable, error};
    else
        checked = db->Attach(file_, stored);
    if (checked.verdict != Verdict::Ok) {
        // Only a passing condition is worth waiting for; the first line said
        // the rest.
        if (checked.verdict != Verdict::Unusable) retryOpen_ = false;
        lastError_ = checked.error;
        BackOff();
        return;
    }
    db_ = std::move(db);
    retryOpen_ = false;
    // What was set meanwhile is what the player saw: it wins over the file.
    // Only values set together while the file could not even be read (the
    // first-run set-up of a session that saw no saves) give way to the file's.
    std::vector<std::string> saving;
    for (const std::string& key : pending_) {
        const Value& value = mirror_.find(key)->second;
        if (provisional_.count(key) ? stored.try_emplace(key, value).second
                                    : (stored.insert_or_assign(key, value), true))
            saving.push_back(key);
    }
    provisional_.clear();
    const size_t kept = pending_.size() - saving.size();
    pending_ = std::move(saving);
    mirror_ = std::move(stored);
    DebugLog("Preference store " + file_.string() + " can be written again; saving the " +
             std::to_string(pending_.size()) + " values set meanwhile" +
             (kept ? ", and keeping the file's own for " + std::to_string(kept) +
                         " keys set before it could be read"
                   : ""));
    failedAttempts_ = 0;
}

void SqlitePreferenceBackend::BackOff() {
    ++failedAttempts_;
    // Half a second after the first failure, doubling up to half a minute.
    auto backOff = kFirstRetry * (1 << std::min(failedAttempts_ - 1, 6));
    nextRetry_ = clock_() + std::min<std::chrono::steady_clock::duration>(backOff, kLastRetry);
}

void SqlitePreferenceBackend::Reopen() {
    DebugLog("Preference store " + file_.string() +
             " was removed or replaced while the game ran; saving the current values to a new one");
    // What the session holds is what the player sees, so it wins over
    // whatever is in the file now.
    Mirror session = std::move(mirror_);
    db_.reset();
    Open();
    mirror_ = std::move(session);
    pending_.clear();
    for (const auto& entry : mirror_) pending_.push_back(entry.first);
    failedAttempts_ = 0;
}

int SqlitePreferenceBackend::WriteRow(const std::string& key, const Value& value) {
    sqlite3_stmt* s = db_->upsert.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* v = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, 2, kKindInt);
        sqlite3_bind_int64(s, 3, *v);
    } else {
        sqlite3_bind_int(s, 2, kKindFloat);
        sqlite3_bind_int64(s, 3, std::bit_cast<std::uint32_t>(std::get<float>(value)));
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

bool SqlitePreferenceBackend::TakeAlone(std::string& error) {
    if (!db_) {
        error = "the store " + file_.string() + " cannot be written this session (see the log)";
        return false;
    }
    // Every connection that has the file open holds a shared lock on it: an
    // exclusive one is only granted when no other process has it open, and
    // in this locking mode it is kept until the store closes.
    sqlite3* h = db_->handle.get();
    sqlite3_busy_timeout(h, 0);
    int rc = sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr,
                          nullptr, nullptr);
    sqlite3_busy_timeout(h, 100);
    if (rc == SQLITE_OK) return true;
    if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
    error =
        (rc & 0xff) == SQLITE_BUSY
            ? "the store " + file_.string() +
                  " is open in another process (is the game running? close it first)"
            : "the store " + file_.string() + " cannot be taken alone (" + sqlite3_errmsg(h) + ")";
    return false;
}

bool SqlitePreferenceBackend::ReplaceAll(const std::vector<Entry>& entries, std::string& error) {
    if (!db_) {
        error = "the store " + file_.string() + " cannot be written this session (see the log)";
        return false;
    }
    sqlite3* h = db_->handle.get();
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    };
    int rc = run(db_->begin.get());
    if (rc == SQLITE_DONE)
        rc = sqlite3_exec(h, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK
                 ? SQLITE_DONE
                 : SQLITE_ERROR;
    for (size_t i = 0; rc == SQLITE_DONE && i < entries.size(); ++i)
        rc = WriteRow(entries[i].key, entries[i].value);
    if (rc == SQLITE_DONE) rc = run(db_->commit.get());
    if (rc != SQLITE_DONE) {
        error = "the store " + file_.string() + " could not be written (" + sqlite3_errmsg(h) + ")";
        if (!sqlite3_get_autocommit(h)) run(db_->rollback.get());
        return false;
    }
    StoreFilesCommitted();
    Mirror replaced;
    for (const Entry& e : entries) replaced.insert_or_assign(e.key, e.value);
    mirror_ = std::move(replaced);
    // Whatever was waiting to be saved is replaced too.
    pending_.clear();
    failedAttempts_ = 0;
    return true;
}

void SqlitePreferenceBackend::WritePending(std::string_view latestKey) {
    sqlite3* h = db_->handle.get();
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    };
    int rc = run(db_->begin.get());
    for (size_t i = 0; rc == SQLITE_DONE && i < pending_.size(); ++i)
        rc = WriteRow(pending_[i], mirror_.find(pending_[i])->second);
    if (rc == SQLITE_DONE) rc = run(db_->commit.get());
    if (rc == SQLITE_DONE) {
        StoreFilesCommitted();
        if (failedAttempts_ > 0)
            DebugLog("Preference store " + file_.string() + " saved the " +
                     std::to_string(pending_.size()) + " values that were waiting, after " +
                     std::to_string(failedAttempts_) + " failed attempts");
        pending_.clear();
        failedAttempts_ = 0;
        return;
    }
    lastError_ = sqlite3_errmsg(h);
    if (!sqlite3_get_autocommit(h)) run(db_->rollback.get());
    // One line per run of failures: a full disk would otherwise log every set.
    if (failedAttempts_ == 0)
        DebugLog("Preference store " + file_.string() + " could not save \"" +
                 std::string(latestKey) + "\" (" + lastError_ +
                 "); the value is kept and saving is tried again");
    BackOff();
}

}  // namespace curbside
