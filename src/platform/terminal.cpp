// The terminal as the program finds it: raw reads for the text screen's key wait, put back
// whatever happens (exceptions, SIGINT, SIGTERM, the end of the run), and the shell.
#include <fcntl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/host_parts.h"

namespace platform::detail {

namespace {

// The one copy of the terminal's normal mode, shared with the signal handler.
termios g_normal_mode{};
volatile std::sig_atomic_t g_raw = 0;

void restore_and_die(int sig) {
    if (g_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_normal_mode);
        g_raw = 0;
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

using Handler = void (*)(int);
Handler g_old_int = SIG_DFL;
Handler g_old_term = SIG_DFL;

}  // namespace

bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }
bool stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

RawTerminal::RawTerminal() {
    if (g_raw || !stdin_is_terminal() || tcgetattr(STDIN_FILENO, &g_normal_mode) != 0) return;
    termios raw = g_normal_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    g_old_int = std::signal(SIGINT, restore_and_die);
    g_old_term = std::signal(SIGTERM, restore_and_die);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        std::signal(SIGINT, g_old_int);
        std::signal(SIGTERM, g_old_term);
        return;
    }
    g_raw = 1;
    active_ = true;
}

RawTerminal::~RawTerminal() {
    if (!active_) return;
    restore_terminal();
    std::signal(SIGINT, g_old_int);
    std::signal(SIGTERM, g_old_term);
}

bool RawTerminal::key_within(double timeout_s) {
    if (!active_) {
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

void restore_terminal() {
    if (g_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_normal_mode);
        g_raw = 0;
    }
}

int run_command_interpreter(bool interactive) {
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    restore_terminal();
    // Like system(): while the user is in the shell, ^C belongs to the shell, not to us.
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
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
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace platform::detail
