// remote: plays the machine beside the simulator for TOPOVU's serial link. It opens a
// pseudo-terminal pair (or a serial device), says which device to hand to TOPOVU_COM1, flies a
// route by sending one position message per interval, and prints what the program sends back:
// its texts with their check bytes verified, and the link test.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "route.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

struct Options {
    std::string device;      // empty: a pseudo-terminal pair
    int speed = 9600;
    std::string path_file;   // where the device's path is written
    std::string route_file;
    double interval_s = 0.25;
    double linger_s = 0;     // the line stays open this long after the route
    bool loop = false;
};

[[noreturn]] void usage(const char* why) {
    std::cerr << "remote: " << why << "\n"
              << "usage: remote [--device PATH] [--speed 300|1200|2400|4800|9600] [--path-file FILE]\n"
                 "              [--route FILE] [--interval SECONDS] [--linger SECONDS] [--loop]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("a value is missing after " + a).c_str());
            return argv[++i];
        };
        if (a == "--device") o.device = value();
        else if (a == "--speed") o.speed = std::atoi(value().c_str());
        else if (a == "--path-file") o.path_file = value();
        else if (a == "--route") o.route_file = value();
        else if (a == "--interval") o.interval_s = std::atof(value().c_str());
        else if (a == "--linger") o.linger_s = std::atof(value().c_str());
        else if (a == "--loop") o.loop = true;
        else usage(("unknown option " + a).c_str());
    }
    if (o.interval_s <= 0) usage("the interval must be above 0");
    return o;
}

speed_t speed_code(int speed) {
    switch (speed) {
        case 300: return B300;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        default: usage("the speed is 300, 1200, 2400, 4800 or 9600");
    }
}

void make_raw(int fd, int speed) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, speed_code(speed));
    ::cfsetospeed(&t, speed_code(speed));
    ::tcsetattr(fd, TCSANOW, &t);
}

struct Line {
    int fd = -1;    // what the remote reads and writes
    int held = -1;  // a pseudo-terminal's slave, held open so the line stays up between the
                    // program's opens of its port
    std::string path;
};

Line open_line(const Options& o) {
    Line l;
    if (!o.device.empty()) {
        l.fd = ::open(o.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (l.fd < 0 || !::isatty(l.fd)) {
            std::cerr << "remote: " << o.device << " is no serial device: " << std::strerror(errno) << "\n";
            std::exit(1);
        }
        make_raw(l.fd, o.speed);
        l.path = o.device;
        return l;
    }
    l.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (l.fd < 0 || ::grantpt(l.fd) != 0 || ::unlockpt(l.fd) != 0) {
        std::cerr << "remote: no pseudo-terminal: " << std::strerror(errno) << "\n";
        std::exit(1);
    }
    l.path = ::ptsname(l.fd);
    l.held = ::open(l.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (l.held >= 0) make_raw(l.held, o.speed);
    return l;
}

double wall_clock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void print_heard(remote::Listener& listener, const std::string& bytes) {
    for (const auto& s : listener.take(bytes)) {
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(3);
        line << wall_clock() << " heard ";
        if (s.kind == remote::Listener::Said::Kind::text)
            line << "text \"" << s.text << "\" (check byte " << (s.check_ok ? "ok" : "WRONG") << ")";
        else if (s.kind == remote::Listener::Said::Kind::link_test)
            line << "link test X";
        else {
            line << "bytes";
            for (unsigned char c : s.text) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", c);
                line << hex;
            }
        }
        std::cout << line.str() << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::vector<remote::Position> route;
    try {
        if (o.route_file.empty()) {
            route = remote::demo_route();
        } else {
            std::ifstream in(o.route_file);
            if (!in) usage(("cannot read the route " + o.route_file).c_str());
            std::stringstream text;
            text << in.rdbuf();
            route = remote::read_route(text.str());
        }
    } catch (const std::exception& e) {
        std::cerr << "remote: " << e.what() << "\n";
        return 2;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGHUP, on_signal);
    Line line = open_line(o);
    std::cout << "remote: the line is " << line.path << "   (TOPOVU_COM1=" << line.path << ")" << std::endl;
    if (!o.path_file.empty()) {
        const std::string temp = o.path_file + ".new";
        std::ofstream(temp) << line.path << "\n";
        std::rename(temp.c_str(), o.path_file.c_str());
    }

    remote::Listener listener;
    std::cout.setf(std::ios::fixed);
    auto next = std::chrono::steady_clock::now();
    const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(o.interval_s));
    std::size_t at = 0;
    bool flying = true;
    auto linger_end = std::chrono::steady_clock::time_point::max();
    while (!g_stop) {
        const auto now = std::chrono::steady_clock::now();
        if (flying && now >= next) {
            const remote::Position& p = route[at];
            const std::string m = remote::position_message(p);
            // Nobody reading: the message is dropped, as on a line nobody listens to.
            const ssize_t n = ::write(line.fd, m.data(), m.size());
            std::cout.precision(3);
            std::cout << wall_clock() << " sent   E ";
            std::cout.precision(4);
            std::cout << p.east << " N " << p.north << "  altitude " << remote::shown_altitude(p)
                      << "00 ft  heading " << remote::shown_heading(p)
                      << (n == static_cast<ssize_t>(m.size()) ? "" : "  (the line took it only in part)") << std::endl;
            next += interval;
            if (++at == route.size()) {
                if (o.loop) {
                    at = 0;
                } else {
                    flying = false;
                    linger_end = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(o.linger_s));
                }
            }
        }
        if (!flying && now >= linger_end) break;
        const auto wait = flying ? next - now : linger_end - now;
        const int wait_ms = static_cast<int>(std::max<long long>(
            1, std::min<long long>(100, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count())));
        pollfd pfd{line.fd, POLLIN, 0};
        if (::poll(&pfd, 1, wait_ms) > 0 && (pfd.revents & POLLIN)) {
            char buf[512];
            const ssize_t n = ::read(line.fd, buf, sizeof buf);
            if (n > 0) print_heard(listener, std::string(buf, static_cast<std::size_t>(n)));
        }
    }
    std::cout << "remote: done" << std::endl;
    if (line.held >= 0) ::close(line.held);
    ::close(line.fd);
    return 0;
}
