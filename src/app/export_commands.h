// The vector exports of the [O]UTPUT menu, run with the map passes and the message box of the
// layers they sit under.
#pragma once
#include "state/program.h"

namespace app {

void dxf_export(state::Program& p);    // "[D]XF"
void eps_export(state::Program& p);    // "[E]PS"
void hpgl_export(state::Program& p);   // "HP[G]L"
void ascii_export(state::Program& p);  // "[A]SCII"

}  // namespace app
