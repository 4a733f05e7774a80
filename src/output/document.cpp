// Shared parts of the two text documents.
#include "output/document.h"

#include <exception>
#include <memory>

#include "platform/drives.h"
#include "settings/environ.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"

namespace output {

namespace {

// Fixed, so a document never leaves more than one stray file behind after a crash; no 8.3
// name the program writes ends in "$".
constexpr const char* k_temp_name = "TOPOVU.DO$";

// Keeps the separator, so a name can be appended directly: "C:\OUT\A.TXT" gives "C:\OUT\",
// "C:A.TXT" gives "C:", and a bare "A.TXT" gives an empty string, which puts the temporary in the
// current directory.
std::string directory_of(const std::string& file) {
    const std::size_t cut = file.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
}

}  // namespace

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
            // substr stops at the end of the text, so a sequence cut short there does not match
            // and is copied byte by byte below.
            if (utf8.substr(k, m.from.size()) == m.from) {
                out += m.to;
                k += m.from.size();
                done = true;
                break;
            }
        }
        // Bytes outside the map pass through unchanged: plain ASCII stays right, but another
        // multi-byte character would reach the output as its raw UTF-8 bytes.
        if (!done) out += utf8[k++];
    }
    return out;
}

std::string printer_preamble(const state::Program& p) {
    if (!p.settings.pcl_printer) return "";
    // The first literal is split because E is a hex digit and would otherwise be read as part of
    // the \x1b escape.
    return std::string("\x1b" "E") + state::Program::k_crlf + "\x1b(10U" + state::Program::k_crlf;
}

std::string printer_end() { return std::string("\x0c") + state::Program::k_crlf; }

std::string created_by(state::Program& p) {
    return p.program_name + " " + p.version_text + " (" + p.host.clock().date_text() + ")";
}

void printer_error(state::Program& p) {
    p.host.text().bell();
    ui::message_box(p, "PRINTER ERROR ... CHECK PAPER AND CONNECTION");
}

bool print_document(state::Program& p, const std::string& bytes) {
    try {
        const std::unique_ptr<platform::PrinterJob> job = p.host.printer->open_job();
        job->write(bytes);
        // Closing inside the try makes a RuntimeError raised at the end of the job count as a
        // printer failure too.
        job->close();
        return true;
    } catch (const platform::RuntimeError&) {
    }
    printer_error(p);
    return false;
}

void printer_check(state::Program& p) {
    // print_document has already shown the message when it returns false, so just the two menu
    // switches are left to change, and they change together.
    if (print_document(p, " ")) return;
    p.menus.state(state::menu::output, state::output::to_file) = state::entry::on;
    p.menus.state(state::menu::output, state::output::to_printer) = state::entry::off;
}

bool write_document_file(state::Program& p, const std::string& file, const std::string& bytes) {
    platform::Drives& d = p.host.drives;
    const std::string temp = directory_of(file) + k_temp_name;
    try {
        if (settings::file_exists(p, temp)) d.remove(temp);
        platform::File f(d, temp, platform::File::Mode::output);
        f.write(bytes);
        f.close();
        // A size other than that of the bytes handed over takes the failure path, so a short
        // temporary never reaches the replace. The file is closed first so that the length is the
        // final one.
        if (d.length(temp) != static_cast<std::int64_t>(bytes.size()))
            throw platform::RuntimeError(platform::err::disk_full, "document incomplete " + file);
        d.replace(temp, file);
        return true;
    } catch (const std::exception&) {
        // The clean-up has a try of its own: a temporary that cannot be removed must not keep the
        // bell and the message from the user. Unwinding has already destroyed f here.
        try {
            if (settings::file_exists(p, temp)) d.remove(temp);
        } catch (const std::exception&) {
        }
    }
    p.host.text().bell();
    ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + file);
    return false;
}

}  // namespace output
