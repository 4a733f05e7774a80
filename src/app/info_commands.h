// The [I]NFO menu's information screens, with what they show from the layers above them.
#pragma once
#include "state/program.h"

namespace app {

// Information screen n, 1 to 6 in the order of the menu.
void information_screen(state::Program& p, int screen);

}  // namespace app
