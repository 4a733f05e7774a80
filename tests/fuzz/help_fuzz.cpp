// Random bytes as the help file through the help viewer: the general section and one section
// chosen by the input, paged with SPACE until the viewer gives up or ESC ends it.
#include "fuzz_world.h"
#include "platform/errors.h"
#include "ui/help.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    w.put("TOPOVU/TOPOVU.HLP", data, size);
    w.reset_dirs();
    for (int section : {0, size > 0 ? data[0] % 12 : 1}) {
        w.host->keys.assign({" ", " ", " ", "\x1b"});
        try {
            ui::show_help(*w.p, section);
        } catch (const platform::RuntimeError&) {
            // Overflows and refused operations go to the error handler in a run.
        }
    }
    return 0;
}
