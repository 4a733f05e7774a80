// The formats that are on, the drawing's groups and layers handed to them, and the one way their
// bytes reach the export's target.
#include "output/plot_format.h"

#include <algorithm>

#include "output/format.h"
#include "platform/errors.h"

namespace output {

// Fans groups and layers out to the formats in p.exports.formats, in the order they were switched
// on. FormatOn stores a bare pointer there, so the format has to outlive it. What the formats
// produce goes through export_write(), which keeps the failure code and the byte count in
// p.exports.
FormatOn::FormatOn(state::Program& p, PlotFormat& format) : p_(p), format_(format) {
    p_.exports.formats.push_back(&format_);
}

FormatOn::~FormatOn() { std::erase(p_.exports.formats, &format_); }

void group_begin(state::Program& p) {
    for (PlotFormat* f : p.exports.formats) f->group_begin();
}

void group_end(state::Program& p) {
    for (PlotFormat* f : p.exports.formats) f->group_end();
}

void set_layer(state::Program& p, std::string_view name) {
    for (PlotFormat* f : p.exports.formats) f->layer(name);
}

void append_part(std::string& out, std::string_view text) { out += text; }
void append_part(std::string& out, double value) { append_number_field(out, value, 6, 4, true); }

void export_write(state::Program& p, std::string_view bytes) {
    if (bytes.empty()) return;
    if (p.exports.file == nullptr)
        throw platform::RuntimeError(platform::err::bad_file_mode, "no export file open");
    try {
        p.exports.file->write(bytes);
    } catch (const platform::RuntimeError& e) {
        // The first failure's code is kept; later ones, often mere consequences, do not replace
        // it.
        if (p.exports.failed_code == 0) p.exports.failed_code = e.code;
        throw;
    } catch (...) {
        if (p.exports.failed_code == 0) p.exports.failed_code = platform::err::device_io;
        throw;
    }
    // Counted after the write has succeeded: DxfFormat compares this count with its mark to tell
    // whether a block is still empty.
    p.exports.written += static_cast<std::int64_t>(bytes.size());
}

}  // namespace output
