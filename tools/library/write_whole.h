// Every file the library writes is written whole: into a temporary made afresh beside it,
// flushed to the disk, then renamed over the target. A link at the target is replaced, never
// written through; a failure leaves the old file and removes the temporary.
#pragma once
#include <string>
#include <string_view>

namespace library {

// UsageError with the reason when the file cannot be written.
void write_whole(const std::string& path, std::string_view content);
// The directory, made when missing; UsageError when it is something else or cannot be made.
void make_directory(const std::string& path);

}  // namespace library
