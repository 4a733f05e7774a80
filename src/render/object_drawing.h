// Object drawing: the contents of the loaded scenery on the map, and the magnetic-variation
// arrow. The map drawing driver calls both.
#pragma once
#include "state/program.h"

namespace render {

// Runways, beacons, frequencies, line classes, mountains, towers, fuel, map beacons and the
// aircraft of the loaded scenery, through the plot device layer.
void draw_objects(state::Program& p);
// The arrow of the magnetic variation at the view centre (switch CAN[T]).
void draw_variation_arrow(state::Program& p);

}  // namespace render
