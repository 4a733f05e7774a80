// The EPS writer: the structuring comments, the prolog of abbreviations and the transformation
// before the elements the map drawing writes with the EPS format on, and the trailer.
#include "export/eps.h"

#include "export/file_or_printer.h"
#include "output/format.h"

namespace exports {
namespace {

// Lines 1 to 17 and the clip. The bounding box is the page area the drawing fills, so that
// importers place it; the structuring convention's first line is matched by readers letter for
// letter. The page area clips what follows: circles and text boxes at the window's edge reach
// beyond it, and a page-layout program would show them where gs -dEPSCrop does not.
std::string header(const state::Program& p, bool) {
    const state::View& v = p.view;
    const double s = 600 / (v.north_max - v.north_min);
    std::string width = output::number_field(v.zoom * 10, 1, 6, true);
    if (!width.empty() && width.front() == '%') width.erase(0, 1);  // the field widens
    std::string out;
    for (const std::string& line :
         {std::string("%!PS-Adobe-2.0 EPSF-1.2"),
          output::apply_template("%%BoundingBox: ###### ###### ###### ######", {0, 0, 600, 800}),
          "%% Creator: " + p.program_name + " " + p.version_text + " by " +
              p.attribution.substr(0, 20),
          std::string("%% Pages: 1"),
          std::string("%%EndComments"),
          std::string("/m {moveto} def"),
          std::string("/l {lineto} def"),
          std::string("/rm {rmoveto} def"),
          std::string("/rl {rlineto} def"),
          std::string("/s {stroke} def"),
          std::string("/n {newpath} def"),
          std::string("/c {setlinecap} def"),
          std::string("%%EndProlog"),
          std::string("n"),
          std::string("0 0 m"),
          std::string("600 0 l"),
          std::string("600 800 l"),
          std::string("0 800 l"),
          std::string("closepath clip"),
          output::apply_template("######.#### ######.#### scale", {-s, s}),
          output::apply_template("######.#### ######.#### translate", {-v.north_max, -v.east_min}),
          width + " setlinewidth",
          std::string("n")})
        out += line + "\n";
    return out;
}

}  // namespace

void write_eps(state::Program& p) {
    export_to_file_or_printer(
        p, {p.settings.eps_dir + p.settings.output_name + ".EPS", p.settings.postscript,
            " - USE [+PS] command line option to enable POSTSCRIPT PRINTER OUTPUT",
            "POSTSCRIPT OUTPUT WRITTEN TO ", "POSTSCRIPT OUTPUT SENT TO PRN", header,
            [](const state::Program&, bool) { return std::string("s\nshowpage\n"); },
            output::eps_format});
}

}  // namespace exports
