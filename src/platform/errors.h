// Run-time errors with the system's codes, and the end of a run unwinding to main.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// The run-time error codes the program knows (the classic BASIC numbering).
namespace err {
constexpr int refused = 5;  // illegal function call: an operation refused in this state
constexpr int overflow = 6;
constexpr int out_of_memory = 7;
constexpr int internal = 51;  // a fault of the program itself
constexpr int device_timeout = 24;
constexpr int device_fault = 25;
constexpr int out_of_paper = 27;
constexpr int bad_file_mode = 54;
constexpr int device_io = 57;
constexpr int file_exists = 58;
constexpr int disk_full = 61;
constexpr int input_past_end = 62;
constexpr int bad_file_name = 64;
constexpr int device_unavailable = 68;
constexpr int permission_denied = 70;
constexpr int path_access = 75;
constexpr int path_not_found = 76;
constexpr int file_not_found = 53;
}  // namespace err

struct RuntimeError : std::runtime_error {
    int code;
    RuntimeError(int code_, const std::string& what) : std::runtime_error(what), code(code_) {}
};

// Thrown by every end of the run; main catches it, restores the terminal and exits with status.
struct EndOfRun {
    int status = 0;
};

// A refused operation is offered to the error handler through this hook: it returns true when
// the handler absorbs it (the operation then does nothing), false to make it fatal (the
// operation throws RuntimeError with err::refused). The handler may also throw itself.
using RefusedHook = std::function<bool()>;

}  // namespace platform
