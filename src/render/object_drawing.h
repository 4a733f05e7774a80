// Object drawing: the contents of the loaded scenery on the map, and the magnetic-variation
// arrow. The map drawing driver calls both; neither draws anything yet (the object reader
// leaves the tables empty, and the arrow is not built).
#pragma once
#include "state/program.h"

namespace render {

// The objects of the loaded scenery: today nothing.
void draw_objects(state::Program& p);
// The arrow of the magnetic variation at the view centre (switch CAN[T]): today nothing.
void draw_variation_arrow(state::Program& p);

}  // namespace render
