// Export targets: a temporary file renamed over the target when complete, or a printer job.
#include "output/export_file.h"

#include <exception>

#include "platform/drives.h"
#include "platform/errors.h"

namespace output {

struct ExportTarget::Parts {
    std::string path;       // the target's system path; empty for the printer
    std::string temp_path;  // the temporary file's system path
    platform::File file;
    std::unique_ptr<platform::PrinterJob> job;
    bool finished = false;
};

void export_write(app::Program& p, std::string_view bytes) {
    if (bytes.empty()) return;
    if (p.exports.file == nullptr)
        throw platform::RuntimeError(platform::err::bad_file_mode, "no export file open");
    try {
        p.exports.file->write(bytes);
    } catch (...) {
        p.exports.failed = true;
        throw;
    }
    p.exports.written += static_cast<std::int64_t>(bytes.size());
}

namespace {

// The directory part of a system path, with its "\" or ":" ("" for a bare name).
std::string directory_of(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void start(app::Program& p, platform::ByteSink* sink) {
    p.exports.file = sink;
    p.exports.written = 0;
    p.exports.failed = false;
}

}  // namespace

ExportTarget::ExportTarget(app::Program& p, std::unique_ptr<Parts> parts)
    : p_(p), parts_(std::move(parts)) {}

// The sink lives on the heap, so p.exports.file stays valid across the move; the emptied source
// detaches nothing when destroyed.
ExportTarget::ExportTarget(ExportTarget&& other) noexcept
    : p_(other.p_), parts_(std::move(other.parts_)) {}

ExportTarget ExportTarget::to_file(app::Program& p, const std::string& path) {
    auto parts = std::make_unique<Parts>();
    parts->path = path;
    parts->file = platform::File::create_temporary(p.host.drives, directory_of(path), parts->temp_path);
    ExportTarget target(p, std::move(parts));
    start(p, &target.parts_->file);
    return target;
}

ExportTarget ExportTarget::to_printer(app::Program& p) {
    auto parts = std::make_unique<Parts>();
    parts->job = p.host.printer->open_job();
    ExportTarget target(p, std::move(parts));
    start(p, target.parts_->job.get());
    return target;
}

void ExportTarget::finish() {
    Parts& t = *parts_;
    p_.exports.file = nullptr;
    if (p_.exports.failed)
        throw platform::RuntimeError(platform::err::device_io, "a write to the export failed");
    if (t.job) {
        t.job->close();
    } else {
        t.file.close();
        p_.host.drives.replace(t.temp_path, t.path);
    }
    t.finished = true;
}

ExportTarget::~ExportTarget() {
    if (!parts_) return;
    if (p_.exports.file == &parts_->file || p_.exports.file == parts_->job.get())
        p_.exports.file = nullptr;
    if (parts_->finished) return;
    // A failure to close or remove changes nothing for the user: the target was never touched.
    try {
        if (parts_->job) parts_->job.reset();
        if (parts_->file.is_open()) parts_->file.close();
    } catch (const std::exception&) {
    }
    try {
        if (!parts_->temp_path.empty()) p_.host.drives.remove(parts_->temp_path);
    } catch (const std::exception&) {
    }
}

}  // namespace output
