// Command line and environment: directories, switches of the run, the help pages, and the
// enter-directory, file-exists and end-of-run routines.
#pragma once
#include <string>

#include "state/program.h"

namespace settings {

// Reads the environment and the command line into the run settings; may show the help pages
// and end the run (throws platform::EndOfRun).
void read_environment(state::Program& p);
// Normalise a directory text and make it current on its drive; on failure the working
// directory is returned. Never fails.
std::string enter_directory(state::Program& p, std::string dir);
// True when the file can be opened for reading; never raises an error.
bool file_exists(state::Program& p, const std::string& name);
// Back to the start-up directory and end the run (exit status 0).
[[noreturn]] void end_of_run(state::Program& p);
// Make the drive of a directory text ("C:\...") the current drive.
void make_drive_current(state::Program& p, const std::string& dir);

}  // namespace settings
