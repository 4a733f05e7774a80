// The printer device: a device or file appended to per job, a command started per job with the
// job on its standard input, failures as the system's errors, and the recording printer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/host.h"
#include "recording_printer.h"
#include "test_support.h"

namespace {

using platform::RuntimeError;
using test::RecordingPrinter;

// Every byte value, CR LF and ESC among them, goes through untouched.
std::string raw_bytes() {
    std::string b;
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<char>(i));
    return b +
           "\r\n\x1b"
           "E\r\n";
}

void print(platform::Printer& printer, const std::string& bytes) {
    auto job = printer.open_job();
    const std::size_t half = bytes.size() / 2;
    job->write(bytes.substr(0, half));
    job->write(bytes.substr(half));
    job->close();
}

int code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.code;
    }
    return 0;
}

TEST(Printer, AFileTakesEachJobAppendedAndRaw) {
    test::TempDir dir;
    const auto file = dir.path() / "lpt.out";
    test::write_bytes(file, "older jobs\n");
    auto printer = platform::make_printer(file.string());
    print(*printer, raw_bytes());
    print(*printer, "second");
    EXPECT_EQ(test::read_bytes(file), "older jobs\n" + raw_bytes() + "second");
}

TEST(Printer, ACommandStartsOncePerJobWithTheJobOnItsInput) {
    test::TempDir dir;
    const std::string out = (dir.path() / "got").string(), log = (dir.path() / "starts").string();
    auto printer = platform::make_printer("|echo start >> '" + log + "'; cat >> '" + out + "'");
    print(*printer, raw_bytes());
    print(*printer, "two");
    EXPECT_EQ(test::read_bytes(out), raw_bytes() + "two");
    EXPECT_EQ(test::read_bytes(log), "start\nstart\n");
}

// The command's standard output must not reach the text screen's terminal.
TEST(Printer, TheCommandsOutputIsDropped) {
    testing::internal::CaptureStdout();
    auto printer = platform::make_printer("|cat");
    print(*printer, "not for the terminal");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Printer, FailuresAreTheSystemsErrors) {
    test::TempDir dir;
    struct Case {
        const char* what;
        std::string setting;
        std::string bytes;
        int code;  // -1: either code of a command that failed (its exit may come before the write)
    };
    const Case cases[] = {
        {"no printer set", "", "x", platform::err::device_timeout},
        {"missing directory", (dir.path() / "none" / "lpt").string(), "x",
         platform::err::device_unavailable},
        {"a directory", dir.str(), "x", platform::err::path_access},
        {"full device", "/dev/full", "x", platform::err::disk_full},
        {"command exits non-zero", "|cat > /dev/null; exit 3", "x", platform::err::device_fault},
        {"command not found", "|no-such-printer-command-here 2>/dev/null", "x", -1},
        // A command that ends without reading: the bytes are refused, the program lives on.
        {"command reads nothing", "|exit 0", std::string(1 << 20, 'x'), platform::err::device_io},
        {"command killed", "|kill -9 $$", "x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto printer = platform::make_printer(c.setting);
        const int code = code_of([&] { print(*printer, c.bytes); });
        if (c.code == -1)
            EXPECT_TRUE(code == platform::err::device_fault || code == platform::err::device_io)
                << code;
        else
            EXPECT_EQ(code, c.code);
    }
}

TEST(Printer, AMissingDeviceIsNotMadeAFile) {
    auto printer = platform::make_printer("/dev/topovu-test-no-printer");
    EXPECT_EQ(code_of([&] { print(*printer, "x"); }), platform::err::device_unavailable);
    EXPECT_FALSE(std::filesystem::exists("/dev/topovu-test-no-printer"));
}

// A job dropped on a failure path does not leave the command behind or raise anything.
TEST(Printer, ADroppedJobEndsItsCommand) {
    test::TempDir dir;
    const std::string out = (dir.path() / "got").string();
    auto printer = platform::make_printer("|cat > '" + out + "'");
    {
        auto job = printer->open_job();
        job->write("partial");
    }
    EXPECT_EQ(test::read_bytes(out), "partial");
}

TEST(Printer, TheHostsPrinterComesFromTheSetting) {
    test::TempDir dir;
    platform::HostSettings s;
    s.display = platform::HostSettings::Display::headless;
    s.printer = (dir.path() / "prn").string();
    std::ostringstream terminal;
    auto host = platform::make_host(s, terminal);
    print(*host->printer, "to the host's printer");
    EXPECT_EQ(test::read_bytes(dir.path() / "prn"), "to the host's printer");

    s.printer.clear();
    auto without = platform::make_host(s, terminal);
    EXPECT_EQ(code_of([&] { without->printer->open_job(); }), platform::err::device_timeout);
}

TEST(RecordingPrinter, KeepsClosedJobsAndFailsWhereTold) {
    RecordingPrinter printer;
    print(printer, raw_bytes());
    print(printer, "b");
    ASSERT_EQ(printer.jobs.size(), 2u);
    EXPECT_EQ(printer.jobs[0], raw_bytes());
    EXPECT_EQ(printer.jobs[1], "b");

    for (auto failure : {RecordingPrinter::Failure::open, RecordingPrinter::Failure::write,
                         RecordingPrinter::Failure::close}) {
        RecordingPrinter failing;
        failing.failure = failure;
        EXPECT_NE(code_of([&] { print(failing, "lost"); }), 0);
        EXPECT_TRUE(failing.jobs.empty());
    }
}

}  // namespace
