// Reading a scenery directory into the library: only what changed since the last time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "scenery_file.h"
#include "sqlite_db.h"

namespace library {

struct IndexReport {
    std::string dir;  // the directory as the host resolves it
    int files = 0;    // SC1 files the directory search finds
    int read = 0, unchanged = 0, dropped = 0, damaged = 0;
    // The catalogue's own count of what the program lists (at most 1000) and their bytes.
    int listed = 0;
    std::int64_t listed_bytes = 0;
};

// Called after each file read, with the files read so far and the number to read.
using Progress = std::function<void(int done, int total)>;

// Indexes dir into db in one transaction: a file whose size and time are those recorded is not
// opened; a changed or new one is read again, one no longer there dropped. UsageError for a
// directory that cannot be read; DbError (a full disk) leaves the database as it was.
IndexReport index_directory(Db& db, const std::string& dir, const SceneryReader& reader,
                            const Progress& progress = nullptr);

}  // namespace library
