// Shared parts of the two text documents.
#include "export/document.h"

namespace exports {

// At each position the four listed sequences are tried, and a match adds one byte while k skips
// the whole sequence: the two UTF-8 bytes of "°" become 0xf8. Other bytes are copied one at a
// time, so ASCII passes unchanged and an unlisted character keeps its UTF-8 bytes.
std::string cp437(std::string_view utf8) {
    static constexpr struct {
        std::string_view from;
        char to;
    } k_map[] = {{"│", '\xb3'}, {"─", '\xc4'}, {"┼", '\xc5'}, {"°", '\xf8'}};
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t k = 0; k < utf8.size();) {
        bool done = false;
        for (const auto& m : k_map) {
            if (utf8.substr(k, m.from.size()) == m.from) {
                out += m.to;
                k += m.from.size();
                done = true;
                break;
            }
        }
        if (!done) out += utf8[k++];
    }
    return out;
}

std::string printer_preamble(const state::Program& p) {
    if (!p.settings.pcl_printer) return "";
    // The literal is split because E is a hex digit and would be read as part of the \x1b escape.
    return std::string(
               "\x1b"
               "E") +
           state::Program::k_crlf + "\x1b(10U" + state::Program::k_crlf;
}

std::string printer_end() { return std::string("\x0c") + state::Program::k_crlf; }

std::string created_by(state::Program& p) {
    return p.program_name + " " + p.version_text + " (" + p.host.clock().date_text() + ")";
}

}  // namespace exports
