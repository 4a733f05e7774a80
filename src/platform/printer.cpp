// The printer of TOPOVU_PRN: a device or a plain file opened for append per job, or a command
// started per job with the job on its standard input. Implements Printer and PrinterJob.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/host.h"
#include "platform/host_parts.h"

// Sends print jobs to a device, a file or a shell command. make_printer chooses the Printer once
// from the setting, and its open_job makes a fresh PrinterJob per job, which takes bytes through
// write and ends with close. Both kinds of job share write_all and turn system errors into
// RuntimeError through fail_errno. Call close to learn whether the job worked: the destructors
// release what is still open but drop the result.
extern char** environ;

namespace platform {

namespace {

[[noreturn]] void fail_errno(int e, int missing, const std::string& what) {
    throw RuntimeError(detail::code_for_errno(e, missing), what + ": " + std::strerror(e));
}

// Every byte to fd, across short writes and interruptions. A reader that went away gives
// EPIPE instead of ending the program.
void write_all(int fd, std::string_view bytes, const std::string& what, bool fault = false) {
    if (fault) fail_errno(errno, err::device_unavailable, "cannot write to " + what);
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old);
    int e = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            e = errno;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    if (e != 0) fail_errno(e, err::device_unavailable, "cannot write to " + what);
}

class DeviceJob : public PrinterJob {
public:
    DeviceJob(const std::string& path, std::shared_ptr<FaultPlan> faults)
        : path_(path), faults_(std::move(faults)) {
        // A plain file is made when missing; a device that is not there (an unplugged USB
        // printer) must not turn into a plain file among the devices.
        const bool device = path.rfind("/dev/", 0) == 0;
        // A FIFO nobody reads (a spooler that is not running) must not hold the open: it fails
        // at once, and the job's writes wait for the printer as usual.
        fd_ = fails(FaultPoint::open) ? -1
                                      : ::open(path.c_str(),
                                               O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY |
                                                   O_NONBLOCK | (device ? 0 : O_CREAT),
                                               0666);
        if (fd_ < 0) fail_errno(errno, err::device_unavailable, "cannot open the printer " + path);
        if (const int fl = ::fcntl(fd_, F_GETFL); fl >= 0) ::fcntl(fd_, F_SETFL, fl & ~O_NONBLOCK);
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) start_ = st.st_size;
    }
    ~DeviceJob() override {
        if (fd_ < 0) return;
        take_back();
        ::close(fd_);
    }
    void write(std::string_view bytes) override {
        if (fd_ < 0) throw RuntimeError(err::bad_file_mode, "printer job closed");
        try {
            write_all(fd_, bytes, "the printer " + path_,
                      !bytes.empty() && fails(FaultPoint::write));
        } catch (const RuntimeError&) {
            take_back();
            throw;
        }
    }
    void close() override {
        if (fd_ < 0) return;
        if (fails(FaultPoint::flush)) {
            const int e = errno;
            take_back();
            ::close(fd_);
            fd_ = -1;
            fail_errno(e, err::device_io, "cannot close the printer " + path_);
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            fail_errno(errno, err::device_io, "cannot close the printer " + path_);
    }

private:
    bool fails(FaultPoint point) const { return faults_ && faults_->fails(point); }
    // A printer that is a plain file keeps whole jobs only: what a failed or dropped job
    // appended goes again.
    void take_back() {
        if (start_ >= 0 && ::ftruncate(fd_, start_) != 0) start_ = -1;
    }
    std::string path_;
    std::shared_ptr<FaultPlan> faults_;
    int fd_ = -1;
    off_t start_ = -1;  // the length of a plain file when the job began; -1 for a device
};

class CommandJob : public PrinterJob {
public:
    explicit CommandJob(const std::string& command) : command_(command) {
        int pipe_fds[2];
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
            fail_errno(errno, err::device_unavailable, "cannot start the printer command");
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attr;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attr);
        ::posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // The command starts with the signals a shell would give it, whatever ours are.
        sigset_t defaults;
        ::sigemptyset(&defaults);
        ::sigaddset(&defaults, SIGPIPE);
        ::sigaddset(&defaults, SIGINT);
        ::sigaddset(&defaults, SIGQUIT);
        ::sigaddset(&defaults, SIGXFSZ);
        sigset_t none;
        ::sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attr, &defaults);
        ::posix_spawnattr_setsigmask(&attr, &none);
        ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::string sh = "sh", dash_c = "-c", text = command;
        char* argv[] = {sh.data(), dash_c.data(), text.data(), nullptr};
        const int e = ::posix_spawn(&pid_, "/bin/sh", &actions, &attr, argv, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attr);
        ::close(pipe_fds[0]);
        if (e != 0) {
            ::close(pipe_fds[1]);
            pid_ = -1;
            fail_errno(e, err::device_unavailable, "cannot start the printer command " + command);
        }
        fd_ = pipe_fds[1];
    }
    ~CommandJob() override {
        if (fd_ >= 0) ::close(fd_);
        if (pid_ > 0) wait_for_command();
    }
    void write(std::string_view bytes) override {
        if (fd_ < 0) throw RuntimeError(err::bad_file_mode, "printer job closed");
        write_all(fd_, bytes, "the printer command " + command_);
    }
    void close() override {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (pid_ <= 0) return;
        const int status = wait_for_command();
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        const std::string how = WIFEXITED(status)
                                    ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                    : "ended by signal " + std::to_string(WTERMSIG(status));
        throw RuntimeError(err::device_fault, "the printer command " + command_ + " " + how);
    }

private:
    int wait_for_command() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0) {
            if (errno != EINTR) {
                // -1 does not read as a normal exit with status 0, so close treats a failed wait
                // as a failed job.
                status = -1;
                break;
            }
        }
        // Once waited for, the number may be given to another process, so it must not be used
        // again.
        pid_ = -1;
        return status;
    }
    std::string command_;
    pid_t pid_ = -1;
    int fd_ = -1;
};

// Puts the failure off to the first job, so a run that prints nothing needs no printer.
class NoPrinter : public Printer {
public:
    std::unique_ptr<PrinterJob> open_job() override {
        throw RuntimeError(err::device_timeout, "no printer: TOPOVU_PRN is not set");
    }
};

class DevicePrinter : public Printer {
public:
    // Relative paths are taken from where the run started.
    DevicePrinter(const std::string& path, const Drives* drives) : drives_(drives) {
        std::error_code ec;
        const std::filesystem::path abs = std::filesystem::absolute(path, ec);
        path_ = ec ? path : abs.string();
    }
    std::unique_ptr<PrinterJob> open_job() override {
        return std::make_unique<DeviceJob>(path_, drives_ ? drives_->faults() : nullptr);
    }

private:
    std::string path_;
    const Drives* drives_;
};

class CommandPrinter : public Printer {
public:
    explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
    std::unique_ptr<PrinterJob> open_job() override {
        return std::make_unique<CommandJob>(command_);
    }

private:
    std::string command_;
};

}  // namespace

std::unique_ptr<Printer> make_printer(const std::string& setting, const Drives* drives) {
    const std::size_t first = setting.find_first_not_of(' ');
    if (first == std::string::npos) return std::make_unique<NoPrinter>();
    if (setting[first] == '|') return std::make_unique<CommandPrinter>(setting.substr(first + 1));
    return std::make_unique<DevicePrinter>(setting, drives);
}

}  // namespace platform
