// A pseudo-terminal pair for the serial tests: the test holds the master side and plays the
// remote; the slave's path stands in for COM1. The pair keeps a slave descriptor of its own
// open in raw mode, as a real line stays there while the program opens and closes its port.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace test {

class PtyPair {
public:
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        path_ = ::ptsname(master_);
        held_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        ::tcgetattr(held_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(held_, TCSANOW, &t);
    }
    ~PtyPair() { hang_up(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& path() const { return path_; }

    // As much of bytes as the line takes now; the number written.
    std::size_t send(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    // Everything the program sent, waiting up to wait_ms for the first byte.
    std::string received(int wait_ms = 200) {
        std::string out;
        pollfd pfd{master_, POLLIN, 0};
        while (::poll(&pfd, 1, out.empty() ? wait_ms : 20) > 0) {
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    // The remote goes away: the line hangs up.
    void hang_up() {
        if (held_ >= 0) ::close(held_);
        if (master_ >= 0) ::close(master_);
        held_ = master_ = -1;
    }

private:
    int master_ = -1, held_ = -1;
    std::string path_;
};

}  // namespace test
