// SQLite behind the few calls the library makes.
#include "sqlite_db.h"

#include <sqlite3.h>

namespace library {

namespace {

// SQLite keeps the primary code in the low eight bits, so an extended code such as
// SQLITE_IOERR_READ, 266, is thrown as 10, SQLITE_IOERR. The message is copied into the exception
// before unwinding touches the statement or connection.
[[noreturn]] void fail(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    throw DbError(primary, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s_, nullptr);
    if (rc != SQLITE_OK) fail(db, rc);
}

Statement::~Statement() { sqlite3_finalize(s_); }

Statement& Statement::bind(int i, std::int64_t v) {
    if (const int rc = sqlite3_bind_int64(s_, i, v); rc != SQLITE_OK) fail(db_, rc);
    return *this;
}

Statement& Statement::bind(int i, double v) {
    if (const int rc = sqlite3_bind_double(s_, i, v); rc != SQLITE_OK) fail(db_, rc);
    return *this;
}

Statement& Statement::bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text may be gone by the
    // time step() runs.
    const int rc = sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) fail(db_, rc);
    return *this;
}

Statement& Statement::bind_null(int i) {
    if (const int rc = sqlite3_bind_null(s_, i); rc != SQLITE_OK) fail(db_, rc);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset ends the failed run, so the statement can be run again; its bindings stay, as only
    // reset() clears them.
    sqlite3_reset(s_);
    fail(db_, rc);
}

void Statement::reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

void Statement::run() {
    step();
    reset();
}

std::int64_t Statement::integer(int col) const { return sqlite3_column_int64(s_, col); }
double Statement::real(int col) const { return sqlite3_column_double(s_, col); }
bool Statement::is_null(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

// An SQL NULL and an empty text both come back as an empty string; is_null() tells them apart. The
// length comes from SQLite, so a zero byte inside the text does not end it.
std::string Statement::text(int col) const {
    const auto* t = sqlite3_column_text(s_, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(s_, col)))
             : std::string();
}

Db::Db(const std::string& path, bool create) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, and the destructor does not run when a
        // constructor throws, so it is closed here. The message is copied first because it belongs
        // to the handle.
        const std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(rc & 0xff, what);
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, 5000);
}

// Statements must be destroyed before their Db: sqlite3_close refuses to close a connection that
// still has unfinalized ones.
Db::~Db() { sqlite3_close(db_); }

void Db::exec(std::string_view sql) {
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc);
}

std::int64_t Db::single_integer(std::string_view sql) {
    Statement s(db_, sql);
    return s.step() ? s.integer(0) : 0;
}

std::int64_t Db::last_insert_id() { return sqlite3_last_insert_rowid(db_); }

// IMMEDIATE takes the write lock at once, so a rival writer shows up here, after the busy timeout,
// and not half-way through the work.
Transaction::Transaction(Db& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    // Calls SQLite directly because Db::exec can throw, and a throw from a destructor ends the
    // program.
    if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    done_ = true;
}

}  // namespace library
