// The program's own files and the settings file "topovu.ini": the start-up check, reading the
// 22 display switches and the zoom factor, saving them, and the file copy.
#pragma once
#include <string>

#include "state/program.h"

namespace settings {

// The settings file's name, in the scenery directory.
inline constexpr const char* k_settings_file_name = "topovu.ini";

// Start-up check of EUR.MAP and TOPOVU.HLP, then the settings read; may end the run.
void startup_check(state::Program& p);
// Write the 22 display switches, the zoom factor and the version into "topovu.ini" in the
// current directory, whole or not at all.
void save_settings(state::Program& p);
// Copy source to destination byte for byte in 10000-byte blocks, replacing the destination.
void copy_file(state::Program& p, const std::string& source, const std::string& destination);

}  // namespace settings
