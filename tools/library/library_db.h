// The library's database: where it lives, its tables, and how a file that is not one of ours,
// or one of another version, is met.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sqlite_db.h"
#include "usage_error.h"

namespace library {

constexpr int k_schema_version = 1;
constexpr int k_application_id = 0x54505655;  // "TPVU", so that another program's file is known

// $XDG_CACHE_HOME/topovu/library.db, or ~/.cache/topovu/library.db; none without a home.
std::optional<std::string> default_db_path(const std::map<std::string, std::string>& env);

struct OpenOptions {
    bool is_default = false;   // the cache's own file: rebuilt when it is not a database at all
    bool for_writing = false;  // index: made when missing, rebuilt from another version
};

// Makes the tables of the library in db, dropping any of an earlier version.
void create_schema(Db& db);

// Opens the library, saying on note what was rebuilt; UsageError when it cannot be used as it
// is (missing for reading, another program's file, a database of another version for
// reading), in which case nothing on the disk has changed.
std::unique_ptr<Db> open_library(const std::string& path, const OpenOptions& options,
                                 std::string& note);

}  // namespace library
