// A printer for tests that keeps each finished job's bytes in memory, or fails at the open, the
// first write or the close, as an unplugged printer or a failing command does.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/host.h"

namespace test {

class RecordingPrinter : public platform::Printer {
public:
    enum class Failure { none, open, write, close };
    Failure failure = Failure::none;
    std::vector<std::string> jobs;  // the bytes of each job closed without failure
    std::string pending;            // the bytes of the job still open (or failed)
    int opened = 0;

    std::unique_ptr<platform::PrinterJob> open_job() override {
        if (failure == Failure::open)
            throw platform::RuntimeError(platform::err::device_timeout,
                                         "recording printer: absent");
        ++opened;
        pending.clear();
        return std::make_unique<Job>(*this);
    }

private:
    class Job : public platform::PrinterJob {
    public:
        explicit Job(RecordingPrinter& printer) : printer_(printer) {}
        void write(std::string_view bytes) override {
            if (closed_) throw platform::RuntimeError(platform::err::bad_file_mode, "job closed");
            if (printer_.failure == Failure::write)
                throw platform::RuntimeError(platform::err::device_fault,
                                             "recording printer: write refused");
            printer_.pending.append(bytes);
        }
        void close() override {
            if (closed_) return;
            closed_ = true;
            if (printer_.failure == Failure::close)
                throw platform::RuntimeError(platform::err::device_fault,
                                             "recording printer: job failed");
            printer_.jobs.push_back(std::move(printer_.pending));
            printer_.pending.clear();
        }

    private:
        RecordingPrinter& printer_;
        bool closed_ = false;
    };
};

}  // namespace test
