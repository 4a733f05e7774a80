// topovu_box_check SNAPSHOT TEXT...: exit 0 when the snapshot shows the message box of one of the
// texts, exactly, border to border; otherwise says what it saw and exits 1. The scripts that
// check an installed program as a user would use it to tell a success from a failure message.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "headless_program.h"
#include "snapshot_reader.h"
#include "ui/dialogs.h"

namespace {

// The box of text t as the program's own dialogs draw it, on a screen of its own.
test::Snapshot reference_box(const std::string& t) {
    char dir[] = "/tmp/topovu-box-XXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string shot = std::string(dir) + "/box.png";
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    {
        auto p = test::headless_program(host, dir, "snapshot " + shot + "\nkey X\n", terminal);
        ui::message_box(*p, t);
    }
    test::Snapshot s = test::read_snapshot(shot);
    unlink(shot.c_str());
    rmdir(dir);
    return s;
}

bool shows(const test::Snapshot& shot, const std::string& t) {
    const test::Snapshot ref = reference_box(t);
    if (ref.pixels.empty() || shot.width != ref.width || shot.height != ref.height) return false;
    const int right = std::min(639, 9 + 6 * static_cast<int>(t.size()) + 6);
    for (int y = 450; y <= 465; ++y)
        for (int x = 9; x <= right; ++x)
            if (shot.at(x, y) != ref.at(x, y)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: topovu_box_check SNAPSHOT TEXT...\n";
        return 2;
    }
    const test::Snapshot shot = test::read_snapshot(argv[1]);
    if (shot.pixels.empty()) {
        std::cerr << "topovu_box_check: " << argv[1] << " is no snapshot\n";
        return 2;
    }
    for (int i = 2; i < argc; ++i)
        if (shows(shot, argv[i])) return 0;
    std::cerr << "topovu_box_check: " << argv[1] << " shows none of these message boxes:";
    for (int i = 2; i < argc; ++i) std::cerr << "\n  " << argv[i];
    std::cerr << "\n";
    return 1;
}
