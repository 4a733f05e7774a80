// The recording printer of the tests: each job's bytes kept in memory, or a failure at the
// open, the first write or the close, as an unplugged printer or a failing command gives.
#include "platform/host.h"

namespace platform {

namespace {

class RecordingJob : public PrinterJob {
public:
    explicit RecordingJob(RecordingPrinter& printer) : printer_(printer) {}
    void write(std::string_view bytes) override {
        if (closed_) throw RuntimeError(err::bad_file_mode, "printer job closed");
        if (printer_.failure == RecordingPrinter::Failure::write)
            throw RuntimeError(err::device_fault, "recording printer: write refused");
        printer_.pending.append(bytes);
    }
    void close() override {
        if (closed_) return;
        closed_ = true;
        if (printer_.failure == RecordingPrinter::Failure::close)
            throw RuntimeError(err::device_fault, "recording printer: job failed");
        printer_.jobs.push_back(std::move(printer_.pending));
        printer_.pending.clear();
    }

private:
    RecordingPrinter& printer_;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<PrinterJob> RecordingPrinter::open_job() {
    if (failure == Failure::open)
        throw RuntimeError(err::device_timeout, "recording printer: absent");
    ++opened;
    pending.clear();
    return std::make_unique<RecordingJob>(*this);
}

}  // namespace platform
