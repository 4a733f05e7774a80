// remote: plays the machine beside the simulator for TOPOVU's serial link. It opens a
// pseudo-terminal pair (or a serial device), says which device to hand to TOPOVU_COM1, flies a
// route by sending one position message per interval, and prints what the program sends back:
// its texts with their check bytes verified, and the link test. With --nmea, --nmea-udp or
// --nmea-device it flies what an NMEA 0183 source says instead: a simulator, a GPS receiver or a
// recorded log, one position message for each valid fix as it comes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "nmea.h"
#include "route.h"

namespace {

// volatile sig_atomic_t is the type a signal handler may portably write. The handler does nothing
// else, and the loops test the flag once a turn.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

struct Options {
    std::string device;  // empty: a pseudo-terminal pair
    int speed = 9600;
    std::string path_file;  // where the device's path is written
    std::string route_file;
    double interval_s = 0.25;
    double linger_s = 0;  // the line stays open this long after the route
    bool loop = false;
    // The NMEA source: a file or "-", a UDP port on 127.0.0.1, or a serial device.
    std::string nmea_file, nmea_device;
    int nmea_port = 0;
    // At 0 a file is read as fast as it comes, with no regard to its time stamps.
    double replay = 0;  // a file replayed at its time stamps' pace, this many times faster
    bool nmea() const { return !nmea_file.empty() || !nmea_device.empty() || nmea_port != 0; }
};

[[noreturn]] void usage(const char* why) {
    std::cerr << "topovu-remote: " << why << "\n"
              << "usage: topovu-remote [--device PATH] [--speed 300|1200|2400|4800|9600]\n"
                 "                     [--path-file FILE] [--route FILE] [--interval SECONDS]\n"
                 "                     [--linger SECONDS] [--loop]\n"
                 "       topovu-remote [--device PATH] ... (--nmea FILE|- [--replay FACTOR] |\n"
                 "                     --nmea-udp PORT | --nmea-device PATH) [--map EUR|GB]\n";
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
        if (a == "--device")
            o.device = value();
        else if (a == "--speed")
            o.speed = std::atoi(value().c_str());
        else if (a == "--path-file")
            o.path_file = value();
        else if (a == "--route")
            o.route_file = value();
        else if (a == "--interval")
            o.interval_s = std::atof(value().c_str());
        else if (a == "--linger")
            o.linger_s = std::atof(value().c_str());
        else if (a == "--loop")
            o.loop = true;
        else if (a == "--nmea")
            o.nmea_file = value();
        else if (a == "--nmea-device")
            o.nmea_device = value();
        else if (a == "--nmea-udp") {
            o.nmea_port = std::atoi(value().c_str());
            if (o.nmea_port <= 0 || o.nmea_port > 65535) usage("the UDP port is 1 to 65535");
        } else if (a == "--replay")
            o.replay = std::atof(value().c_str());
        else if (a == "--map") {
            // Every map lies on the sceneries' one plane: the name is checked, not used.
            if (!remote::is_map_name(value())) usage("the map is EUR or GB");
        } else if (a == "--reference")
            usage("--reference is gone: every map and scenery lies on one plane about 52 N 10 E");
        else
            usage(("unknown option " + a).c_str());
    }
    if (o.interval_s <= 0) usage("the interval must be above 0");
    return o;
}

// termios wants its own constants, not the number itself. A speed not listed here is noticed only
// when the line is set up, and ends the program then.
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

// In raw mode bytes pass unchanged, with no echo, line buffering or CR/LF translation. On a
// pseudo-terminal, echo would send the position messages straight back to be printed as heard. A
// descriptor whose settings cannot be read is left as it is.
void make_raw(int fd, int speed) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD
    // enables the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, speed_code(speed));
    ::cfsetospeed(&t, speed_code(speed));
    ::tcsetattr(fd, TCSANOW, &t);
}

// Has no destructor: main() closes both descriptors.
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
            std::cerr << "topovu-remote: " << o.device
                      << " is no serial device: " << std::strerror(errno) << "\n";
            std::exit(1);
        }
        make_raw(l.fd, o.speed);
        l.path = o.device;
        return l;
    }
    l.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (l.fd < 0 || ::grantpt(l.fd) != 0 || ::unlockpt(l.fd) != 0) {
        std::cerr << "topovu-remote: no pseudo-terminal: " << std::strerror(errno) << "\n";
        std::exit(1);
    }
    l.path = ::ptsname(l.fd);
    l.held = ::open(l.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (l.held >= 0) make_raw(l.held, o.speed);
    return l;
}

// For printed stamps only. The pacing uses steady_clock, which does not jump when the system time
// is set.
double wall_clock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void print_heard(remote::Listener& listener, const std::string& bytes) {
    for (const auto& s : listener.take(bytes)) {
        // Each line is built in its own stream, so its number format does not leak into std::cout.
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(3);
        line << wall_clock() << " heard ";
        if (s.kind == remote::Listener::Said::Kind::text)
            line << "text \"" << s.text << "\" (check byte " << (s.check_ok ? "ok" : "WRONG")
                 << ")";
        else if (s.kind == remote::Listener::Said::Kind::link_test)
            line << "link test X";
        else {
            line << "bytes";
            // Unsigned, or bytes from 0x80 up could be extended to several more hex digits. A
            // space, two digits and the final NUL fill hex exactly.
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

int open_nmea_source(const Options& o) {
    if (o.nmea_port != 0) {
        // Loopback only: a position source from elsewhere on the network is not listened to.
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(o.nmea_port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            std::cerr << "topovu-remote: cannot listen on 127.0.0.1 port " << o.nmea_port << ": "
                      << std::strerror(errno) << "\n";
            std::exit(1);
        }
        return fd;
    }
    if (!o.nmea_device.empty()) {
        const int fd = ::open(o.nmea_device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            std::cerr << "topovu-remote: cannot open " << o.nmea_device << ": "
                      << std::strerror(errno) << "\n";
            std::exit(1);
        }
        if (::isatty(fd)) make_raw(fd, 4800);  // NMEA 0183's own speed
        return fd;
    }
    if (o.nmea_file == "-") return 0;
    const int fd = ::open(o.nmea_file.c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) {
        std::cerr << "topovu-remote: cannot read " << o.nmea_file << ": " << std::strerror(errno)
                  << "\n";
        std::exit(1);
    }
    return fd;
}

// Seconds of the day of a $..RMC line's time stamp, or a negative number for any other line.
double rmc_time(const std::string& line) {
    // "$GPRMC," is 7 characters and hhmmss 6 more, so a shorter line cannot hold a full time. The
    // two talker letters are not compared.
    if (line.size() < 14 || line[0] != '$' || line.compare(3, 4, "RMC,") != 0) return -1;
    const double t = std::atof(line.c_str() + 7);
    const int whole = static_cast<int>(t);
    // For 123519.5: 12 x 3600 + 35 x 60 + 19.5 = 45319.5. The seconds come from t, not whole, to
    // keep their fraction.
    return whole / 10000 * 3600 + whole / 100 % 100 * 60 + (t - whole / 100 * 100);
}

// Changes only the precision of std::cout; the caller must have set fixed notation, as
// follow_nmea() does. The altitude is printed in hundreds of feet with "00" added.
void print_sent(const remote::Position& p, bool whole) {
    std::cout.precision(3);
    std::cout << wall_clock() << " sent   E ";
    std::cout.precision(4);
    std::cout << p.east << " N " << p.north << "  altitude " << remote::shown_altitude(p)
              << "00 ft  heading " << remote::shown_heading(p)
              << (whole ? "" : "  (the line took it only in part)") << std::endl;
}

int follow_nmea(const Options& o, Line& line) {
    const int source = open_nmea_source(o);
    remote::NmeaReader reader;
    remote::Listener listener;
    std::cout.setf(std::ios::fixed);
    bool open = true, silent_told = false;
    auto heard = std::chrono::steady_clock::now();
    auto linger_end = std::chrono::steady_clock::time_point::max();
    // A replayed file waits before each fix for its time stamp's turn.
    std::string replay_line;
    double first_stamp = -1;
    const auto start = std::chrono::steady_clock::now();
    auto due = start;
    while (!g_stop) {
        const auto now = std::chrono::steady_clock::now();
        if (!open && now >= linger_end) break;
        if (open && now - heard > std::chrono::seconds(5) && !silent_told) {
            std::cerr << "topovu-remote: the NMEA source has said nothing for 5 seconds"
                      << std::endl;
            silent_told = true;
        }
        std::string bytes;
        pollfd pfd[2] = {{line.fd, POLLIN, 0}, {open ? source : -1, POLLIN, 0}};
        const bool waiting = o.replay > 0 && now < due;
        if (waiting) pfd[1].fd = -1;
        ::poll(pfd, 2, waiting ? 10 : 100);
        if (pfd[0].revents & POLLIN) {
            char buf[512];
            const ssize_t n = ::read(line.fd, buf, sizeof buf);
            if (n > 0) print_heard(listener, std::string(buf, static_cast<std::size_t>(n)));
        }
        if (o.replay > 0 && open && !waiting) {
            // One line at a time, so that each fix goes at its time.
            char c;
            while (open && (replay_line.empty() || replay_line.back() != '\n')) {
                const ssize_t n = ::read(source, &c, 1);
                if (n <= 0) {
                    open = false;
                    break;
                }
                replay_line += c;
            }
            const double stamp = rmc_time(replay_line);
            if (stamp >= 0) {
                if (first_stamp < 0) first_stamp = stamp;
                double ahead = (stamp - first_stamp) / o.replay;
                if (ahead < 0) ahead += 86400 / o.replay;  // past midnight
                due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(ahead));
                if (std::chrono::steady_clock::now() < due) continue;  // sent when its time comes
            }
            bytes.swap(replay_line);
        } else if (open && (pfd[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[2048];
            const ssize_t n = ::read(source, buf, sizeof buf);
            if (n > 0)
                bytes.assign(buf, static_cast<std::size_t>(n));
            else if (n == 0 && o.nmea_port == 0)
                open = false;
        }
        if (!open && linger_end == std::chrono::steady_clock::time_point::max()) {
            bytes += "\n";  // a last line without its end is still read
            linger_end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(o.linger_s));
        }
        if (bytes.empty()) continue;
        heard = std::chrono::steady_clock::now();
        silent_told = false;
        const auto taken = reader.take(bytes);
        for (const remote::Fault f : taken.new_faults)
            std::cerr << "topovu-remote: " << remote::fault_text(f) << std::endl;
        for (const remote::Position& p : taken.positions) {
            const std::string m = remote::position_message(p);
            const ssize_t n = ::write(line.fd, m.data(), m.size());
            print_sent(p, n == static_cast<ssize_t>(m.size()));
        }
    }
    if (source != 0) ::close(source);
    return 0;
}

// Opens the line, says which device to hand to TOPOVU_COM1 (and writes it to the path file),
// and lets a signal end the run cleanly.
Line open_announced_line(const Options& o) {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGHUP, on_signal);
    Line line = open_line(o);
    std::cout << "topovu-remote: the line is " << line.path << "   (TOPOVU_COM1=" << line.path
              << ")" << std::endl;
    if (!o.path_file.empty()) {
        // Created exclusively beside the target and renamed over it, so a link of that name is
        // replaced, never written through, and a reader never sees half a path.
        std::string temp = o.path_file + ".XXXXXX";
        const int fd = ::mkstemp(temp.data());
        const std::string text = line.path + "\n";
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fchmod(fd, 0644) != 0 || ::close(fd) != 0 ||
            std::rename(temp.c_str(), o.path_file.c_str()) != 0) {
            std::cerr << "topovu-remote: cannot write " << o.path_file << "\n";
            if (fd >= 0) ::unlink(temp.c_str());
        }
    }
    return line;
}

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    if (o.nmea()) {
        Line line = open_announced_line(o);
        follow_nmea(o, line);
        std::cout << "topovu-remote: done" << std::endl;
        if (line.held >= 0) ::close(line.held);
        ::close(line.fd);
        return 0;
    }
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
        std::cerr << "topovu-remote: " << e.what() << "\n";
        return 2;
    }
    Line line = open_announced_line(o);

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
                      << (n == static_cast<ssize_t>(m.size()) ? ""
                                                              : "  (the line took it only in part)")
                      << std::endl;
            next += interval;
            if (++at == route.size()) {
                if (o.loop) {
                    at = 0;
                } else {
                    flying = false;
                    linger_end =
                        now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(o.linger_s));
                }
            }
        }
        if (!flying && now >= linger_end) break;
        const auto wait = flying ? next - now : linger_end - now;
        const int wait_ms = static_cast<int>(std::max<long long>(
            1, std::min<long long>(
                   100, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count())));
        pollfd pfd{line.fd, POLLIN, 0};
        if (::poll(&pfd, 1, wait_ms) > 0 && (pfd.revents & POLLIN)) {
            char buf[512];
            const ssize_t n = ::read(line.fd, buf, sizeof buf);
            if (n > 0) print_heard(listener, std::string(buf, static_cast<std::size_t>(n)));
        }
    }
    std::cout << "topovu-remote: done" << std::endl;
    if (line.held >= 0) ::close(line.held);
    ::close(line.fd);
    return 0;
}
