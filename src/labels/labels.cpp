// User labels. The labels of a file are drawn once the label reader exists; until then the
// map shows none.
#include "labels/labels.h"

namespace labels {

void draw_labels(state::Program&, int) {}

}  // namespace labels
