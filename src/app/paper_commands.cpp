// The paper commands. The documents and printer streams themselves are built in output/; here
// they meet the dialogs, the catalogue, the object reader and the targets.
#include "app/paper_commands.h"

#include <memory>
#include <string>

#include "output/coords.h"
#include "output/format.h"
#include "export/hardcopy.h"
#include "export/scenery_list.h"
#include "export/scenery_report.h"
#include "platform/drives.h"
#include "scenery/catalogue.h"
#include "scenery/objects.h"
#include "settings/settings_file.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"

namespace app {

namespace {

bool printer_on(const state::Program& p) {
    return p.switch_on(state::menu::output, state::output::to_printer);
}

void printer_error(state::Program& p) {
    p.host.text().bell();
    ui::message_box(p, "PRINTER ERROR ... CHECK PAPER AND CONNECTION");
}

// The document as one printer job; false (after the printer message) when the printer failed.
bool print_document(state::Program& p, const std::string& bytes) {
    try {
        const std::unique_ptr<platform::PrinterJob> job = p.host.printer->open_job();
        job->write(bytes);
        job->close();
        return true;
    } catch (const platform::RuntimeError&) {}
    printer_error(p);
    return false;
}

// "[2] PRINTER" is on: one blank as a job of its own. A printer that does not take it gets the
// printer message, and the output goes back to "[1] FILE".
void printer_check(state::Program& p) {
    if (print_document(p, " ")) return;
    p.menus.state(state::menu::output, state::output::to_file) = state::entry::on;
    p.menus.state(state::menu::output, state::output::to_printer) = state::entry::off;
}

// Writes the document whole under a fresh name in the file's directory and gives it the
// file's name only when complete; true when it is there. On a failure an older file of that
// name is left as it was, and the message box says so.
bool write_document_file(state::Program& p, const std::string& file, const std::string& bytes) {
    try {
        platform::ReplacementFile out(p.host.drives, file);
        out.file().write(bytes);
        out.commit();
        return true;
    } catch (const platform::RuntimeError&) {}
    p.host.text().bell();
    ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + file);
    return false;
}

// Makes record i the loaded scenery, as the map driver does when it becomes active.
void load_scenery(state::Program& p, int i) {
    state::Catalogue& cat = p.catalogue;
    p.driver.current_scenery =
        scenery::record_file_name(cat.records.at(static_cast<std::size_t>(i)));
    if (!p.settings.ram_drive.empty())
        settings::copy_file(p, p.driver.current_scenery, p.settings.ram_drive + "topovu.sc1");
    scenery::load_objects(p);
    cat.loaded = static_cast<std::int16_t>(i);
}

}  // namespace

void print_hardcopy(state::Program& p) {
    platform::Surface& s = p.host.surface;
    output::set_map_view(p);
    s.clear_window();
    const bool pcl = p.settings.pcl_printer;
    bool failed = false;
    try {
        const std::unique_ptr<platform::PrinterJob> job = p.host.printer->open_job();
        job->write(pcl ? exports::hardcopy_pcl(s) : exports::hardcopy_epson(s));
        // Reached only when the job so far went through.
        job->write(exports::hardcopy_end(pcl));
        job->close();
    } catch (const platform::RuntimeError&) {
        failed = true;
    }
    // The message box sits at its place on the whole screen, not in the map viewport.
    s.set_viewport_full();
    output::set_text_frame(p);
    if (failed) printer_error(p);
    p.view.redraw = true;
}

void write_scenery_list(state::Program& p) {
    const std::string kept_key = p.input.key;
    ui::message_box(p, "SORT ON [F]ILEAME, [P]OSITION ... ANY OTHER KEY UNSORTED");
    using Sort = exports::CatalogueSort;
    exports::sort_catalogue(p, p.input.key == "F"   ? Sort::by_name
                              : p.input.key == "P" ? Sort::by_position
                                                   : Sort::none);
    if (printer_on(p)) printer_check(p);
    const bool to_printer = printer_on(p);
    const std::string document = exports::scenery_list_document(p, to_printer);
    // The sorts were for the list only: the screen and the scenery commands go on in
    // directory order, whatever became of the output.
    scenery::catalogue_scan(p);
    if (to_printer) {
        print_document(p, document);
    } else {
        const std::string file = p.settings.report_dir + "TOPOVU.LST";
        if (write_document_file(p, file, document))
            ui::message_box(p, "SCENERY LIST WRITTEN TO " + file);
    }
    p.input.key = kept_key;
    p.view.redraw = true;
}

void write_report(state::Program& p) {
    const state::Catalogue& cat = p.catalogue;
    const int active = cat.active;
    if (cat.count < 1 || active < 1 || active > cat.count) return;
    const state::CatalogueRecord& r = cat.records.at(static_cast<std::size_t>(active));
    // The name comes from the scenery's own file name, which the catalogue took from the
    // directory: an 8.3 name, so the report stays in the report directory.
    const std::string base = output::trim_right(r.name.substr(0, 8));
    const std::string file = p.settings.report_dir + base + ".rep";
    if (!platform::is_short_name(base + ".rep")) {
        p.host.text().bell();
        ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + file);
        return;
    }
    const std::string kept_key = p.input.key;
    load_scenery(p, active);
    if (printer_on(p)) printer_check(p);
    const bool to_printer = printer_on(p);
    const float variation = static_cast<float>(output::variation_lookup(p, r.east));
    const std::string document = exports::scenery_report_document(p, active, variation, to_printer);
    if (to_printer) {
        print_document(p, document);
    } else if (write_document_file(p, file, document)) {
        ui::message_box(p, "REPORT WRITTEN TO " + file);
    }
    p.input.key = kept_key;
    p.view.redraw = true;
}

}  // namespace app
