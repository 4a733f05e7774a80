// The text screen on the terminal: every piece is kept in the transcript with its colour;
// a TTY also gets ANSI colours, a clear and the bell.
#include "platform/host_parts.h"

namespace platform::detail {

void TerminalScreen::clear() {
    if (tty_) out_ << "\x1b[0m\x1b[2J\x1b[H" << std::flush;
}

void TerminalScreen::put(const std::string& text, bool line_end) {
    lines_.push_back({text, colour_, line_end});
    if (tty_) {
        out_ << (colour_ == 15 ? "\x1b[1;97m" : "\x1b[0;37m") << text << "\x1b[0m";
    } else {
        out_ << text;
    }
    if (line_end) out_ << '\n';
    out_.flush();
}

void TerminalScreen::write_line(const std::string& text) { put(text, true); }

void TerminalScreen::write(const std::string& text) { put(text, false); }

void TerminalScreen::bell() {
    ++bells_;
    if (tty_) out_ << '\a' << std::flush;
}

bool TerminalScreen::wait_key(double timeout_s) { return host_.wait_text_key(timeout_s); }

}  // namespace platform::detail
