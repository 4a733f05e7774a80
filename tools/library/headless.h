// The program's state on a host with no window, for the readers that work on a Program: its
// glyph table and its background map reader.
#pragma once
#include <memory>
#include <sstream>
#include <string>

#include "platform/host.h"
#include "state/program.h"

namespace library {

struct HeadlessProgram {
    // drive_map as TOPOVU_DRIVES has it ("C=/some/dir"); the glyph table is built.
    explicit HeadlessProgram(const std::string& drive_map = "");
    std::ostringstream terminal;  // whatever the program would write on its text screen
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

}  // namespace library
