// Object drawing. The objects come from the SC1 object reader, so they are drawn once the
// SC1 object reader exists; until then a frame shows the sceneries' circles and names only.
#include "render/object_drawing.h"

namespace render {

void draw_objects(state::Program&) {}

void draw_variation_arrow(state::Program&) {}

}  // namespace render
