// A failure the user can act on: its message is shown as it is, with exit status 2.
#pragma once
#include <stdexcept>

namespace library {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace library
