// The terminal as the program finds it: raw reads for the text screen's key wait, put back
// whatever happens (exceptions, ending signals, ^Z, the end of the run), and the shell.
#include <fcntl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "platform/host_parts.h"

namespace platform::detail {

namespace {

// The terminal's normal mode and ours, shared with the signal handlers.
termios g_normal_mode{};
termios g_raw_mode{};
volatile std::sig_atomic_t g_raw = 0;       // the terminal is in our mode now
volatile std::sig_atomic_t g_want_raw = 0;  // a RawTerminal lives

// The modes belong to the foreground job: a change from the background stops the whole run
// (SIGTTOU), and would undo what the foreground job set.
bool in_foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void put_back_mode() {
    if (!g_raw) return;
    if (in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &g_normal_mode);
    g_raw = 0;
}

// Also when the mode is ours already: after a stop the shell may have put its own back.
void take_raw_mode() {
    if (g_want_raw && in_foreground() && tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_mode) == 0)
        g_raw = 1;
}

// Signals that end the run: the terminal first, then the end the signal would have given.
constexpr int k_ending[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_and_die(int sig) {
    put_back_mode();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction a {};
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    sigaction(sig, &a, old);
}

// ^Z: the shell gets its terminal back as it left it; the stop itself is the default one.
void stop_politely(int sig) {
    int saved_errno = errno;
    put_back_mode();
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(sig);
    // Continued: back in the key wait.
    install(sig, stop_politely, nullptr);
    take_raw_mode();
    errno = saved_errno;
}

// Continued after any stop: in the foreground the key wait takes the terminal again; in the
// background it is the shell's, whatever mode we left it in.
void on_continue(int) {
    int saved_errno = errno;
    if (in_foreground()) {
        take_raw_mode();
    } else {
        g_raw = 0;
    }
    errno = saved_errno;
}

struct sigaction g_old_ending[std::size(k_ending)];
struct sigaction g_old_tstp, g_old_cont;

void install_handlers() {
    for (std::size_t i = 0; i < std::size(k_ending); ++i)
        install(k_ending[i], restore_and_die, &g_old_ending[i]);
    install(SIGTSTP, stop_politely, &g_old_tstp);
    install(SIGCONT, on_continue, &g_old_cont);
}

void remove_handlers() {
    for (std::size_t i = 0; i < std::size(k_ending); ++i)
        sigaction(k_ending[i], &g_old_ending[i], nullptr);
    sigaction(SIGTSTP, &g_old_tstp, nullptr);
    sigaction(SIGCONT, &g_old_cont, nullptr);
}

}  // namespace

bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }
bool stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

RawTerminal::RawTerminal() {
    // A run in the background waits on the clock alone: no key can reach it there.
    if (g_want_raw || !stdin_is_terminal() || !in_foreground() ||
        tcgetattr(STDIN_FILENO, &g_normal_mode) != 0)
        return;
    g_raw_mode = g_normal_mode;
    g_raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    g_raw_mode.c_cc[VMIN] = 0;
    g_raw_mode.c_cc[VTIME] = 0;
    install_handlers();
    g_want_raw = 1;
    take_raw_mode();
    if (!g_raw) {
        g_want_raw = 0;
        remove_handlers();
        return;
    }
    active_ = true;
}

RawTerminal::~RawTerminal() {
    if (!active_) return;
    g_want_raw = 0;
    restore_terminal();
    remove_handlers();
}

bool RawTerminal::key_within(double timeout_s) {
    // Stopped and continued in the background, the terminal is not ours to read.
    if (!active_ || !g_raw || !in_foreground()) {
        sleep_seconds(timeout_s);
        return false;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(STDIN_FILENO, &set);
    timeval tv{};
    tv.tv_sec = static_cast<long>(timeout_s);
    tv.tv_usec = static_cast<long>((timeout_s - static_cast<double>(tv.tv_sec)) * 1e6);
    if (select(STDIN_FILENO + 1, &set, nullptr, nullptr, &tv) <= 0) return false;
    // A key may send several bytes (cursor keys): all of them belong to this one press.
    char bytes[64];
    return read(STDIN_FILENO, bytes, sizeof bytes) > 0;
}

void restore_terminal() { put_back_mode(); }

int run_command_interpreter(bool interactive) {
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    restore_terminal();
    // Like system(): while the user is in the shell, ^C belongs to the shell, not to us.
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        if (!interactive) {
            int null_fd = open("/dev/null", O_RDONLY);
            if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
        }
        execl(shell, shell, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    if (pid > 0) {
        int raw_status = 0;
        pid_t got;
        do {
            got = waitpid(pid, &raw_status, 0);
        } while (got < 0 && errno == EINTR);
        if (got == pid) status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : -1;
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return status;
}

void sleep_seconds(double s) {
    if (s <= 0) return;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(s);
    ts.tv_nsec = static_cast<long>((s - static_cast<double>(ts.tv_sec)) * 1e9);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

}  // namespace platform::detail
