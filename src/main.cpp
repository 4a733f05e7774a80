// Entry point: host settings, the platform, and the run; every end unwinds here as EndOfRun.
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/startup.h"
#include "platform/host.h"
#include "state/program.h"

int main(int argc, char** argv) {
    const std::map<std::string, std::string> env = platform::host_environment();
    // The settings live only while the host is made: the host keeps what it needs of them.
    std::unique_ptr<platform::Host> host;
    try {
        host = platform::make_host(platform::HostSettings::from_environment(env), std::cout);
    } catch (const platform::HostSettingError& e) {
        std::cerr << "topovu: " << e.what() << "\n";
        return 2;
    }
    host->environment = env;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) host->command_line += ' ';
        host->command_line += argv[i];
    }
    int status = 0;
    try {
        state::Program p(*host);
        app::start(p);
    } catch (const platform::EndOfRun& end) {
        status = end.status;
    } catch (const std::exception& e) {
        // Nothing should get here; if it does, the terminal and the window are still restored.
        host->finish();
        std::cerr << "topovu: " << e.what() << "\n";
        return 1;
    }
    host->finish();
    if (status == 3) std::cerr << "input script exhausted\n";
    return status;
}
