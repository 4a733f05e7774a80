// A thin hold on SQLite: one connection, prepared statements with bound values, and errors as
// exceptions that carry SQLite's own code and words.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace library {

struct DbError : std::runtime_error {
    DbError(int code_, const std::string& what) : std::runtime_error(what), code(code_) {}
    int code;  // SQLite's primary result code (SQLITE_FULL, SQLITE_NOTADB, ...)
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, std::int64_t v);
    Statement& bind(int i, double v);
    Statement& bind(int i, std::string_view v);
    Statement& bind_null(int i);
    // True while a row is there to read; false when done.
    bool step();
    // Done with this run: the statement takes new values next.
    void reset();
    // step() once for a statement that returns no rows, then reset().
    void run();

    std::int64_t integer(int col) const;
    double real(int col) const;
    std::string text(int col) const;
    bool is_null(int col) const;

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

class Db {
public:
    // Opens (creating when create is set) the file; the connection waits up to a few seconds
    // for another writer.
    Db(const std::string& path, bool create);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    std::int64_t single_integer(std::string_view sql);
    std::int64_t last_insert_id();
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A transaction that rolls back unless committed, so that a failure half-way (a full disk)
// leaves the database as it was.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    void commit();

private:
    Db& db_;
    bool done_ = false;
};

}  // namespace library
