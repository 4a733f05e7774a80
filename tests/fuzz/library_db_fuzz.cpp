// Random bytes as a library database given with --db: opened for reading, read back whole,
// checked, searched and exported. SQLite meets the damage; what it lets through (odd values,
// unknown kinds, texts where numbers belong) must still give sound output.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../test_support.h"
#include "check.h"
#include "find.h"
#include "geo_export.h"
#include "html_page.h"
#include "library_db.h"
#include "overlaps.h"
#include "stored.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempDir dir;
    const test::fs::path file = dir.path() / "library.db";
    test::write_bytes(file, std::string(reinterpret_cast<const char*>(data), size));
    try {
        std::string note;
        auto db = library::open_library(file.string(), library::OpenOptions{}, note);
        const auto all = library::load_all(*db);
        library::check(all, nullptr);
        library::overlaps(all);
        library::geojson_document(all);
        library::kml_document(all);
        library::html_page(all, {});
        for (const library::Hit& h : library::find(*db, {}))
            if (library::hit_line(h, false).find('\n') != std::string::npos) __builtin_trap();
    } catch (const library::UsageError&) {
    } catch (const library::DbError&) {}
    return 0;
}
