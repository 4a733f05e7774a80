// Random text as an input script: the parser, and the player handing out every command and
// counting polls for the scheduled ones.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ScriptPlayer player;
    try {
        player = platform::ScriptPlayer(
            std::string(reinterpret_cast<const char*>(data), size), "input script");
    } catch (const platform::HostSettingError&) {
        return 0;
    }
    for (int guard = 0; guard < 100000 && (!player.used_up() || player.has_scheduled()); ++guard) {
        if (const platform::ScriptCommand* c = player.next())
            if (c->kind == platform::ScriptCommand::Kind::after) player.schedule(*c);
        player.poll();
    }
    return 0;
}
