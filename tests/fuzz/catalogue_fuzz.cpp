// Random bytes as an SC1 file beside a valid one, through the catalogue scan of the headers.
#include "fuzz_world.h"
#include "platform/errors.h"
#include "scenery/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    static const std::string valid = test::sc1_header(65536 * 16384, 65536 * 16384, 40, "VALID");
    w.put("FS/A.SC1", data, size);
    w.put("FS/B.SC1", reinterpret_cast<const std::uint8_t*>(valid.data()), valid.size());
    w.p->settings.file_selection.clear();
    try {
        scenery::catalogue_scan(*w.p);
    } catch (const platform::RuntimeError&) {
        // A system error goes to the error handler in a run, as the program intends.
    }
    return 0;
}
