// Random bytes as an SC1 file of a scenery directory, through the library: indexed with the
// program's readers into a database, searched, checked, and written as GeoJSON, KML and the
// web page, every text escaped for its format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../test_support.h"
#include "check.h"
#include "find.h"
#include "geo_export.h"
#include "html_page.h"
#include "indexer.h"
#include "library_db.h"
#include "overlaps.h"
#include "stored.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempDir dir;
    static library::SceneryReader reader;
    test::write_bytes(dir.path() / "FUZZ.SC1",
                      std::string(reinterpret_cast<const char*>(data), size));
    static library::Db db(":memory:", true);
    static const bool made = (library::create_schema(db), true);
    (void)made;
    // Each input on its own: nothing of the one before is left to compare its time with.
    db.exec("DELETE FROM object; DELETE FROM problem; DELETE FROM scenery");
    library::index_directory(db, dir.str(), reader);
    const auto all = library::load_all(db);
    for (const library::Hit& h : library::find(db, {})) {
        if (library::hit_line(h, false).find('\n') != std::string::npos) __builtin_trap();
        library::hit_line(h, true);
    }
    library::check(all, nullptr);
    library::overlaps(all);
    library::geojson_document(all);
    library::kml_document(all);
    const std::string page = library::html_page(all, {});
    // Nothing from the file may close the page's script early.
    if (page.find("</script>") != page.rfind("</script>")) __builtin_trap();
    return 0;
}
