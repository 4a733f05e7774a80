// The tables of the library and the checks made before it is used.
#include "library_db.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace library {

namespace {

// Brings a path to a library that can be used. open_library looks at what lies at the path, reads
// two marks and the number of tables from it, and then hands it back, builds it or refuses it.
// create_schema writes both marks together with the tables, so a matching pair of marks stands for
// a matching set of tables. The marks must be read before anything is written: they alone tell
// another program's file from a library of another version.
constexpr const char* k_schema = R"(
CREATE TABLE scenery(
    id INTEGER PRIMARY KEY,
    dir TEXT NOT NULL,          -- the scenery directory, as the host resolves it
    file TEXT NOT NULL,         -- the 8.3 name the directory search found
    host_name TEXT NOT NULL,    -- the name on the host
    position INTEGER NOT NULL,  -- place in the directory order, from 1
    name TEXT NOT NULL,         -- the catalogue's name: base padded to 8, a blank, description
    description TEXT NOT NULL,
    east REAL NOT NULL, north REAL NOT NULL,  -- map units
    lat REAL NOT NULL, lon REAL NOT NULL,
    radius INTEGER NOT NULL,    -- map units of 0.256 km
    radius_km REAL NOT NULL,
    size INTEGER NOT NULL,
    mtime_ns INTEGER NOT NULL,
    UNIQUE(dir, file));
CREATE TABLE object(
    id INTEGER PRIMARY KEY,
    scenery INTEGER NOT NULL REFERENCES scenery(id),
    kind TEXT NOT NULL,         -- ndb vor ils com runway
    text TEXT NOT NULL,         -- the program's label
    name TEXT NOT NULL,         -- a COM's station, a runway's designator
    freq REAL NOT NULL,         -- kHz for an NDB, MHz otherwise, 0 for a runway
    east REAL NOT NULL, north REAL NOT NULL,
    lat REAL NOT NULL, lon REAL NOT NULL,
    course INTEGER, heading REAL, length_m REAL, width_m REAL, altitude_m REAL);
CREATE TABLE problem(
    scenery INTEGER NOT NULL REFERENCES scenery(id),
    what TEXT NOT NULL);
CREATE INDEX object_by_scenery ON object(scenery);
CREATE INDEX object_by_kind ON object(kind, freq);
CREATE INDEX object_by_lat ON object(lat);
CREATE INDEX problem_by_scenery ON problem(scenery);
)";

// lstat looks at the link itself, so a symbolic link counts as present even when its target is
// gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void create_schema(Db& db) {
    Transaction t(db);
    // The tables that refer to scenery go before it, because with foreign keys enforced SQLite
    // refuses to drop a table that rows still point to. Their indexes go with them.
    db.exec(
        "DROP TABLE IF EXISTS problem; DROP TABLE IF EXISTS object; "
        "DROP TABLE IF EXISTS scenery;");
    db.exec(k_schema);
    db.exec("PRAGMA application_id = " + std::to_string(k_application_id));
    db.exec("PRAGMA user_version = " + std::to_string(k_schema_version));
    t.commit();
}

namespace {

// Makes the missing directories of the cache path, private as the cache should be.
void make_parents(const std::string& path) {
    // The search starts at 1 to pass over the root's slash, and the last component is not made
    // because no slash follows it: /home/u/.cache/topovu/library.db tries /home, /home/u,
    // /home/u/.cache and /home/u/.cache/topovu.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string dir = path.substr(0, at);
        // A directory that exists already is the usual case and keeps its mode; 0700 is for those
        // made here.
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            throw UsageError(dir + ": " + std::strerror(errno));
    }
}

}  // namespace

// An unset variable and an empty one are treated alike. With XDG_CACHE_HOME=cache and HOME=/home/u
// the answer is /home/u/.cache/topovu/library.db.
std::optional<std::string> default_db_path(const std::map<std::string, std::string>& env) {
    auto get = [&](const char* name) {
        const auto it = env.find(name);
        return it == env.end() ? std::string() : it->second;
    };
    // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
    std::string cache = get("XDG_CACHE_HOME");
    if (cache.empty() || cache[0] != '/') {
        const std::string home = get("HOME");
        if (home.empty() || home[0] != '/') return std::nullopt;
        cache = home + "/.cache";
    }
    return cache + "/topovu/library.db";
}

std::unique_ptr<Db> open_library(const std::string& path, const OpenOptions& options,
                                 std::string& note) {
    const bool was_there = exists(path);
    if (!was_there) {
        if (!options.for_writing)
            throw UsageError(path + ": no library yet; make one with: topovu-library index DIR");
        // A path the user named gets no directories made for it.
        if (options.is_default) make_parents(path);
    }
    std::unique_ptr<Db> db;
    try {
        db = std::make_unique<Db>(path, options.for_writing);
    } catch (const DbError& e) {
        throw UsageError(path + ": " + e.what());
    }
    int app = 0, version = 0;
    std::int64_t tables = 0;
    // SQLite may not read the header until a query needs it, so a file that is no database can
    // pass the open and show itself only here.
    try {
        app = static_cast<int>(db->single_integer("PRAGMA application_id"));
        version = static_cast<int>(db->single_integer("PRAGMA user_version"));
        tables = db->single_integer("SELECT count(*) FROM sqlite_schema");
    } catch (const DbError& e) {
        if (e.code != SQLITE_NOTADB) throw UsageError(path + ": " + e.what());
        // The cache's own file may be rebuilt; a file the user named is never replaced.
        if (!options.is_default || !options.for_writing)
            throw UsageError(path + ": not a topovu-library database; it is left as it is");
        // The old connection is destroyed before its file is removed and a new one is opened on
        // the same path.
        db.reset();
        // A journal left beside the path could be played back into the new file, so it is removed
        // too; mostly there is none, hence no check of that result.
        if (::unlink(path.c_str()) != 0) throw UsageError(path + ": " + std::strerror(errno));
        ::unlink((path + "-journal").c_str());
        db = std::make_unique<Db>(path, true);
        create_schema(*db);
        note = path + ": was not a database; rebuilt empty";
        return db;
    }
    // Three zeros are what SQLite reports for a new or zero-length file. One with tables but no
    // marks falls through to the next check and is refused.
    if (tables == 0 && app == 0 && version == 0) {
        if (!options.for_writing)
            throw UsageError(path + ": no library yet; make one with: topovu-library index DIR");
        create_schema(*db);
        return db;
    }
    // This comes before the version check, since user_version has a meaning here only once the
    // file is known as a library; otherwise the rebuild below could drop another program's tables.
    if (app != k_application_id)
        throw UsageError(path +
                         ": a database of another program, not of topovu-library; it is "
                         "left as it is");
    if (version != k_schema_version) {
        if (!options.for_writing)
            throw UsageError(path + ": made by another version of topovu-library (schema " +
                             std::to_string(version) +
                             "); index the scenery directories again to rebuild it");
        // The rebuilt library is empty until directories are indexed again, which is why the note
        // is set.
        create_schema(*db);
        note = path + ": made by another version of topovu-library (schema " +
               std::to_string(version) + "); rebuilt";
    }
    return db;
}

}  // namespace library
