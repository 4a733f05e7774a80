// Serial ports: the open text of the device syntax, COM1 and COM2 on termios devices, and the
// null form with nothing on the line.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

namespace {

[[noreturn]] void fail(int code, const std::string& what) { throw RuntimeError(code, what); }

// Only a to z are changed, by plain arithmetic, so no locale can alter how an open text is read.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Only spaces go, not tabs. A string of nothing but spaces ends with a equal to b and gives an
// empty string, which parse() takes as a field left out.
std::string trimmed(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return std::string(s.substr(a, b - a));
}

// A whole number of at most 5 digits, or -1.
int small_number(std::string_view s) {
    // Five digits keep v at 99999 or less, so the sum below cannot overflow. A sign counts as a
    // non-digit, so no accepted text can give a negative value and -1 stays free to mean refusal.
    if (s.empty() || s.size() > 5) return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// B0 stands for a speed that is not in the list. parse() refuses it, which matters because termios
// takes B0 as an order to hang up.
speed_t speed_code(int speed) {
    switch (speed) {
        case 75: return B75;
        case 110: return B110;
        case 150: return B150;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 1800: return B1800;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        default: return B0;
    }
}

// The time a port waits for the device to take what is still to be sent.
constexpr int k_send_limit_ms = 2000;
// The pause between two looks at the modem lines in wait_for_lines().
constexpr int k_line_poll_ms = 10;

// One open line, owning its descriptor. There is no thread behind it: bytes move between the
// device and the two buffers only while one of its methods runs.
class TermiosPort : public SerialPort {
public:
    TermiosPort(int fd, const SerialOptions& o, std::string path)
        : fd_(fd),
          receive_capacity_(static_cast<std::size_t>(o.receive_buffer)),
          transmit_capacity_(static_cast<std::size_t>(o.transmit_buffer)),
          path_(std::move(path)) {}
    // Closes without sending what is still pending; only close() waits for that.
    ~TermiosPort() override {
        if (fd_ >= 0) ::close(fd_);
    }

    // The count includes what the device has just delivered, but never exceeds the receive
    // buffer's size.
    int bytes_waiting() override {
        fill();
        return static_cast<int>(received_.size());
    }

    // Does not wait for n bytes: with 3 received and 10 asked for, the 3 come back, and an empty
    // string when there are none.
    std::string read(std::size_t n) override {
        fill();
        const std::size_t take = std::min(n, received_.size());
        std::string out(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(take));
        received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(take));
        return out;
    }

    // Returns with up to a transmit buffer's worth still unsent. With a buffer of 512, 600 bytes
    // written and 50 taken at once, 550 are pending, so it waits until 512 or fewer remain. The
    // rest moves on at the next write() or in close().
    void write(std::string_view bytes) override {
        need_open();
        pending_.append(bytes);
        send_some();
        // The program's own transmit buffer holds at most its size; beyond, wait for the device.
        while (pending_.size() > transmit_capacity_) send_waiting();
    }

    // A second call does nothing. The send limit applies to each wait for the device, not to the
    // whole buffer, so a slow device that keeps taking bytes can hold this for longer than one
    // limit.
    void close() override {
        if (fd_ < 0) return;
        try {
            while (!pending_.empty()) send_waiting();
        } catch (...) {
            ::close(fd_);
            // Without this the destructor would close the same number again, and by then it may
            // belong to another open file.
            fd_ = -1;
            throw;
        }
        // The member is cleared before the system call, so a failure reported below cannot lead to
        // a second close in the destructor.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) fail(err::device_io, "cannot close " + path_);
    }

private:
    void need_open() const {
        if (fd_ < 0) fail(err::bad_file_mode, "serial port not open");
    }

    // Take what the device holds into the receive buffer, up to its size.
    void fill() {
        need_open();
        char block[512];
        // At capacity the loop stops, and further bytes stay with the device until read() makes
        // room.
        while (received_.size() < receive_capacity_) {
            // With a buffer of 600 and 512 bytes held, the next read asks for 88 at most, so the
            // buffer never goes over its size.
            const std::size_t room = std::min(sizeof block, receive_capacity_ - received_.size());
            const ssize_t n = ::read(fd_, block, room);
            if (n > 0) {
                received_.insert(received_.end(), block, block + n);
                continue;
            }
            if (n == 0) fail(err::device_io, "the line went away: " + path_);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            fail(err::device_io, "cannot read " + path_ + ": " + std::strerror(errno));
        }
    }

    // Write what the device takes now without waiting.
    void send_some() {
        while (!pending_.empty()) {
            const ssize_t n = ::write(fd_, pending_.data(), pending_.size());
            if (n > 0) {
                // The device may take only part; the unsent tail moves to the front and keeps its
                // order.
                pending_.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            fail(err::device_io, "cannot write " + path_ + ": " + std::strerror(errno));
        }
    }

    // Wait until the device takes more, within the send limit.
    void send_waiting() {
        pollfd pfd{fd_, POLLOUT, 0};
        int r;
        do r = ::poll(&pfd, 1, k_send_limit_ms);
        while (r < 0 && errno == EINTR);
        if (r == 0) fail(err::device_timeout, "the remote takes nothing: " + path_);
        // poll reports these three conditions although only POLLOUT was asked for.
        if (r < 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            fail(err::device_io, "cannot write " + path_);
        // This may still leave bytes behind, so both callers loop on the size of pending_.
        send_some();
    }

    int fd_;
    std::size_t receive_capacity_, transmit_capacity_;
    std::string path_;
    std::deque<char> received_;
    std::string pending_;
};

class TermiosPorts : public SerialPorts {
public:
    TermiosPorts(std::string com1, std::string com2) : paths_{std::move(com1), std::move(com2)} {}

    std::unique_ptr<SerialPort> open(const SerialOptions& o) override {
        const std::string& path = paths_[o.port == 2 ? 1 : 0];
        // Non-blocking from the start: a device waiting for its carrier never holds the open.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            fail(err::device_unavailable, "cannot open " + path + ": " + std::strerror(errno));
        // The port takes the descriptor over before the checks below, so any of them that throws
        // also closes it.
        auto port = std::make_unique<TermiosPort>(fd, o, path);
        if (!::isatty(fd)) fail(err::device_unavailable, path + " is no serial device");
        configure(fd, o, path);
        wait_for_lines(fd, o, path);
        return port;
    }

private:
    static void configure(int fd, const SerialOptions& o, const std::string& path) {
        termios t{};
        if (::tcgetattr(fd, &t) != 0) fail(err::device_unavailable, path + " is no serial device");
        // The line must carry bytes unchanged both ways: left on, ICRNL would turn a received 13
        // into 10, and IXON would swallow 17 and 19 as flow control.
        t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON | IXOFF | IXANY | INPCK);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        // The size bits form one field and must be cleared first, or the new size would be mixed
        // with the old one.
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        static constexpr tcflag_t k_sizes[] = {CS5, CS6, CS7, CS8};
        // parse() keeps data_bits within 5 to 8, which keeps the index within 0 to 3: 7 data bits
        // give index 2, CS7.
        t.c_cflag |= k_sizes[o.data_bits - 5] | CREAD;
        // PARENB alone means even parity; PARODD turns it to odd.
        if (o.parity != 'N') t.c_cflag |= PARENB | (o.parity == 'O' ? PARODD : 0);
        if (o.stop_bits == 2) t.c_cflag |= CSTOPB;
        // Without a carrier to wait for, the line does not hang up when the remote drops it.
        if (o.carrier_wait_ms == 0)
            t.c_cflag |= CLOCAL;
        else
            t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
        // With at least one byte to wait for, an empty line reads as "try again" on the
        // non-blocking descriptor, and a read of nothing means the line hung up.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        const speed_t speed = speed_code(o.speed);
        if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0 ||
            ::tcsetattr(fd, TCSANOW, &t) != 0)
            fail(err::device_unavailable, "cannot set up " + path + ": " + std::strerror(errno));
    }

    // The modem-control lines: DTR up, RTS as asked, then the remote's lines within their
    // times. A device without such lines (a pseudo-terminal) goes on at once.
    static void wait_for_lines(int fd, const SerialOptions& o, const std::string& path) {
        int lines = 0;
        if (::ioctl(fd, TIOCMGET, &lines) != 0) return;
        // RTS joins one of the two masks. The set and clear calls touch only the bits they are
        // given, so the other lines stay as they are.
        int up = TIOCM_DTR, down = 0;
        (o.raise_rts ? up : down) |= TIOCM_RTS;
        ::ioctl(fd, TIOCMBIS, &up);
        if (down != 0) ::ioctl(fd, TIOCMBIC, &down);
        const struct {
            int line, wait_ms;
        } wanted[] = {
            {TIOCM_CTS, o.cts_wait_ms}, {TIOCM_DSR, o.dsr_wait_ms}, {TIOCM_CD, o.carrier_wait_ms}};
        // The lines are waited for one after another, each with its own time, so the longest wait
        // is the sum of the three.
        for (const auto& w : wanted) {
            // A time of 0 skips the line. With 25 ms the line is looked at after 0, 10, 20 and 30
            // ms, and the last look fails the open, since 30 is the first count not below 25.
            for (int waited = 0; w.wait_ms > 0; waited += k_line_poll_ms) {
                if (::ioctl(fd, TIOCMGET, &lines) != 0) return;
                if ((lines & w.line) != 0) break;
                if (waited >= w.wait_ms)
                    fail(err::device_timeout, "no answer from the remote on " + path);
                ::usleep(k_line_poll_ms * 1000);
            }
        }
    }

    std::string paths_[2];
};

// Writes vanish and reads come back empty at once; it keeps no state, so calls after close()
// behave the same.
class NullPort : public SerialPort {
public:
    int bytes_waiting() override { return 0; }
    std::string read(std::size_t) override { return {}; }
    void write(std::string_view) override {}
    void close() override {}
};

class NullPorts : public SerialPorts {
public:
    std::unique_ptr<SerialPort> open(const SerialOptions&) override {
        return std::make_unique<NullPort>();
    }
};

}  // namespace

SerialOptions SerialOptions::parse(std::string_view open_text) {
    const std::string text = upper(open_text);
    // fail() throws, so nothing after a call to bad() runs; the code below relies on that, as when
    // it uses colon + 1.
    auto bad = [&](const std::string& why) -> void {
        fail(err::bad_file_name, "bad serial open text " + std::string(open_text) + ": " + why);
    };
    SerialOptions o;
    const std::size_t colon = text.find(':');
    // Without a colon this takes the whole text, and the test below refuses it.
    const std::string name = trimmed(std::string_view(text).substr(0, colon));
    if (colon == std::string::npos || (name != "COM1" && name != "COM2"))
        bad("the port is COM1 or COM2");
    o.port = name == "COM2" ? 2 : 1;
    std::vector<std::string> fields;
    // "COM1:9600,N" gives the fields "9600" and "N", and "COM1:" gives a single empty one; the
    // resize below adds empty fields up to four.
    for (std::size_t at = colon + 1;;) {
        const std::size_t comma = text.find(',', at);
        fields.push_back(trimmed(std::string_view(text).substr(
            at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Speed, parity, data bits and stop bits stand first; an empty one keeps its default.
    fields.resize(std::max<std::size_t>(fields.size(), 4));
    if (!fields[0].empty()) {
        o.speed = small_number(fields[0]);
        if (speed_code(o.speed) == B0) bad("no such speed");
    }
    if (!fields[1].empty()) {
        if (fields[1] != "N" && fields[1] != "E" && fields[1] != "O") bad("parity N, E or O");
        o.parity = fields[1][0];
    }
    if (!fields[2].empty()) {
        o.data_bits = small_number(fields[2]);
        if (o.data_bits < 5 || o.data_bits > 8) bad("5 to 8 data bits");
    }
    if (!fields[3].empty()) {
        o.stop_bits = small_number(fields[3]);
        if (o.stop_bits != 1 && o.stop_bits != 2) bad("1 or 2 stop bits");
    }
    // These tell a time given in the text from a default, for the RTS rule at the end.
    bool cts_given = false, dsr_given = false;
    for (std::size_t i = 4; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        // A bare name means 0: "CS" gives 0, "CS500" gives 500, and "CSX" is refused.
        auto value = [&](std::size_t skip) {
            const int v = f.size() == skip ? 0 : small_number(std::string_view(f).substr(skip));
            if (v < 0) bad("no number in " + f);
            return v;
        };
        // LF and PE are accepted without effect, and the number after OP is checked and then
        // dropped. When an option is repeated, the last one counts.
        if (f == "BIN")
            o.binary = true;
        else if (f == "ASC")
            o.binary = false;
        else if (f == "RS")
            o.raise_rts = false;
        else if (f == "LF" || f == "PE") {
        } else if (f.rfind("TB", 0) == 0)
            o.transmit_buffer = value(2);
        else if (f.rfind("RB", 0) == 0)
            o.receive_buffer = value(2);
        else if (f.rfind("CS", 0) == 0)
            o.cts_wait_ms = value(2), cts_given = true;
        else if (f.rfind("DS", 0) == 0)
            o.dsr_wait_ms = value(2), dsr_given = true;
        else if (f.rfind("CD", 0) == 0)
            o.carrier_wait_ms = value(2);
        else if (f.rfind("OP", 0) == 0)
            value(2);
        else
            bad("unknown option " + f);
    }
    // With RTS left down the remote is not asked to answer on its lines.
    if (!o.raise_rts) {
        // With "RS,CS500" the CTS wait stays 500 and the DSR wait becomes 0; the carrier wait is
        // not touched.
        if (!cts_given) o.cts_wait_ms = 0;
        if (!dsr_given) o.dsr_wait_ms = 0;
    }
    // A bare "TB" or "RB" arrives here as 0. A receive buffer of 0 would never let fill() read a
    // byte.
    if (o.transmit_buffer < 1 || o.receive_buffer < 1) bad("buffers of at least one byte");
    return o;
}

// Only the paths are kept; no device is touched until open().
std::unique_ptr<SerialPorts> make_serial_ports(const std::string& com1, const std::string& com2) {
    return std::make_unique<TermiosPorts>(com1, com2);
}

std::unique_ptr<SerialPorts> make_null_serial_ports() { return std::make_unique<NullPorts>(); }

}  // namespace platform
