/*
 * Ends the run on the text screen: shows the farewell there, saves the settings first if the input
 * key asks for it, and hands over to the settings layer's end of run.
 */
#include "app/exit.h"

#include "settings/environ.h"
#include "settings/settings_file.h"
#include "ui/mouseuse.h"

namespace app {

void exit_run(state::Program& p) {
    platform::TextScreen& t = p.host.text();
    ui::hide_pointer(p);
    p.host.use_text_screen();
    t.clear();
    t.set_colour(7);
    // Changing directory comes before the save, whose message names the current directory; the
    // working directory is restored just before the run ends.
    settings::make_drive_current(p, p.settings.scenery_dir);
    if (p.input.key == "U" || p.input.key == "u") {
        settings::save_settings(p);
        t.write_line("");
        t.set_colour(15);
        // Every scenery directory has settings of its own: the line says whose these are.
        t.write_line("NEW SETTINGS SAVED TO " + p.host.drives.current_dir_text() +
                     settings::k_settings_file_name);
        t.set_colour(7);
    }
    t.write_line("");
    t.write("P.S.: You can type <" + p.program_name + " /?> for some command line options.");
    settings::make_drive_current(p, p.settings.working_dir);
    settings::end_of_run(p);
}

}  // namespace app
