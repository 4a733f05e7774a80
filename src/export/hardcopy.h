// The raster hardcopy: the screen's pixels, as they are, turned a quarter and sent to the
// printer as Epson/IBM 8-pin bit-image bands or as HP PCL raster rows at 300 dpi.
#pragma once
#include <string>

#include "platform/surface.h"

namespace exports {

// The job for the screen as it is, up to its last reset: a pixel of colour 1 to 15 inside the
// surface's viewport is a dot, everything else is blank. Coordinates are absolute pixels, so
// the caller removes any window mapping first.
std::string hardcopy_epson(const platform::Surface& screen);
std::string hardcopy_pcl(const platform::Surface& screen);
// What follows a job that went through without a failure: a form feed, or one more reset.
std::string hardcopy_end(bool pcl);

}  // namespace exports
