// The target of a vector export: a new file built under a temporary name in its directory that
// takes the target's name only when it is complete, or a job on the printer; and the one way
// bytes reach it, counted, with a failure remembered for the writer's end.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "output/plot_format.h"
#include "state/program.h"

namespace exports {

class ExportTarget {
public:
    // A temporary file in the directory of path (a system path: directory + name); throws
    // RuntimeError when it cannot be created. The target becomes p.exports.file.
    static ExportTarget to_file(state::Program& p, const std::string& path);
    // A job on the printer; throws RuntimeError when the printer cannot be reached.
    static ExportTarget to_printer(state::Program& p);
    ExportTarget(ExportTarget&&) noexcept;
    ExportTarget& operator=(ExportTarget&&) = delete;
    // Unfinished: the temporary file is removed (an older file of the name stays as it was),
    // the printer job is dropped.
    ~ExportTarget();
    // Closes the file and gives it the target's name, or ends the printer job. Throws
    // RuntimeError on a failure, also on one that a write met before.
    void finish();

private:
    struct Parts;
    explicit ExportTarget(state::Program& p, std::unique_ptr<Parts> parts);
    state::Program& p_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace exports
