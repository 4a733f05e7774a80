// Random bytes as the settings file topovu.ini through the start-up check that reads it.
#include "fuzz_world.h"
#include "platform/errors.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    static const std::uint8_t empty = 0;
    w.put("TOPOVU/EUR.MAP", &empty, 0);
    w.put("TOPOVU/TOPOVU.HLP", &empty, 0);
    w.put("FS/topovu.ini", data, size);
    w.reset_dirs();
    w.p->settings.map_name = "EUR";
    try {
        settings::startup_check(*w.p);
    } catch (const platform::EndOfRun&) {
    } catch (const platform::RuntimeError&) {
    }
    return 0;
}
