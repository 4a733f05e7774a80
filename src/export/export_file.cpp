// Export targets: a temporary file renamed over the target when complete, or a printer job.
#include "export/export_file.h"

#include "platform/drives.h"
#include "platform/errors.h"

namespace exports {

struct ExportTarget::Parts {
    std::unique_ptr<platform::ReplacementFile> file;
    std::unique_ptr<platform::PrinterJob> job;
};

namespace {

void start(state::Program& p, platform::ByteSink* sink) {
    p.exports.file = sink;
    p.exports.written = 0;
    p.exports.failed_code = 0;
}

}  // namespace

ExportTarget::ExportTarget(state::Program& p, std::unique_ptr<Parts> parts)
    : p_(p), parts_(std::move(parts)) {}

ExportTarget::ExportTarget(ExportTarget&& other) noexcept
    : p_(other.p_), parts_(std::move(other.parts_)) {}

ExportTarget ExportTarget::to_file(state::Program& p, const std::string& path) {
    auto parts = std::make_unique<Parts>();
    parts->file = std::make_unique<platform::ReplacementFile>(p.host.drives, path);
    ExportTarget target(p, std::move(parts));
    start(p, &target.parts_->file->file());
    return target;
}

ExportTarget ExportTarget::to_printer(state::Program& p) {
    auto parts = std::make_unique<Parts>();
    parts->job = p.host.printer->open_job();
    ExportTarget target(p, std::move(parts));
    start(p, target.parts_->job.get());
    return target;
}

void ExportTarget::finish() {
    Parts& t = *parts_;
    p_.exports.file = nullptr;
    // The first failure's own code: a full disk stays a full disk, whichever write met it.
    if (p_.exports.failed_code != 0)
        throw platform::RuntimeError(p_.exports.failed_code, "a write to the export failed");
    if (t.job) {
        t.job->close();
        t.job.reset();
    } else {
        t.file->commit();
        t.file.reset();
    }
}

ExportTarget::~ExportTarget() {
    if (!parts_) return;
    if (parts_->file && p_.exports.file == &parts_->file->file()) p_.exports.file = nullptr;
    if (parts_->job && p_.exports.file == parts_->job.get()) p_.exports.file = nullptr;
    // Unfinished: the replacement file removes its temporary, the printer job is dropped.
}

}  // namespace exports
