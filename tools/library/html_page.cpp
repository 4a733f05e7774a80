// The page is one file: the coastlines as SVG paths in map units (north up, so y is -north),
// the library as a JSON object the script reads.
#include "html_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "headless.h"
#include "render/background_map.h"
#include "text_out.h"
#include "usage_error.h"

namespace library {

namespace {

// Builds one HTML page by joining three fixed pieces of text with two generated ones. The coast
// paths go between k_head and k_body, and the library's JSON between k_body and k_script, so each
// fixed piece ends inside an element that the next one closes or continues. The coast comes from
// read_coastlines, which lends the file's directory to a headless program and takes over the
// segments its map reader leaves behind. Coast, circles and first view all use map units with
// north negated, and must go on doing so to lie over one another.
constexpr const char* k_head = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>TOPOVU scenery library</title>
<style>
html, body { margin: 0; height: 100%; background: #000; color: #aaa; font: 13px sans-serif; }
body { display: flex; flex-direction: column; }
header { display: flex; gap: 8px; align-items: center; padding: 4px 8px; background: #aaa; color: #000; }
header h1 { font-size: 15px; margin: 0 12px 0 0; }
header input { width: 260px; }
main { flex: 1; display: flex; min-height: 0; }
#map { flex: 1; display: block; cursor: grab; }
#panel { width: 400px; overflow: auto; padding: 6px 8px; background: #111; }
#panel h2 { font-size: 14px; color: #ff5; margin: 4px 0; }
#panel .problem { color: #f55; }
#panel table { border-collapse: collapse; width: 100%; }
#panel td { padding: 1px 4px; border-bottom: 1px solid #333; }
#panel tr.hit { cursor: pointer; }
#panel tr.hit:hover { background: #333; }
.coast { fill: none; stroke: #00aa00; stroke-width: 1.2; vector-effect: non-scaling-stroke; }
.scenery { fill: rgba(255, 255, 85, 0.10); stroke: #ffff55; stroke-width: 2; vector-effect: non-scaling-stroke; }
.scenery.selected { stroke: #fff; fill: rgba(255, 255, 255, 0.18); }
.label { fill: #ffff55; text-anchor: middle; dominant-baseline: middle; pointer-events: none; }
.object { fill: #55ffff; }
.mark { fill: none; stroke: #f5f; stroke-width: 2; vector-effect: non-scaling-stroke; }
</style>
</head>
<body>
<header><h1>TOPOVU scenery library</h1>
<input id="search" type="search" placeholder="find: VOR 113.50, PARIS, 7C/25C, BERL*" autocomplete="off">
<span id="count"></span>
<button id="fit" type="button">whole library</button>
</header>
<main>
<svg id="map" xmlns="http://www.w3.org/2000/svg">
<g id="coast">
)PAGE";

// Opens by closing the coast group that k_head left open and ends inside the script element, where
// html_page writes the LIBRARY constant. "use strict" has to stay the first statement of the
// script to count as a directive.
constexpr const char* k_body = R"PAGE(</g>
<g id="sceneries"></g>
<g id="labels"></g>
<g id="objects"></g>
<g id="marks"></g>
</svg>
<div id="panel"><p>Click a scenery to see its objects; the search box finds sceneries and objects by
their text (* and ? as wildcards, any letter case).</p></div>
</main>
<script>
"use strict";
)PAGE";

// The script needs LIBRARY to be defined before it. A scenery is known by its index in
// LIBRARY.sceneries, and the circles array uses the same index, which is why a scenery without a
// radius still gets a circle element of radius 0. The view object is the SVG viewBox in map units;
// panning and zooming change it and then call apply, which also resizes labels and dots to keep
// their size on screen. Library text enters the page through text nodes, so a "<" in a name is
// shown and not parsed.
constexpr const char* k_script = R"PAGE(const NS = "http://www.w3.org/2000/svg";
const svg = document.getElementById("map");
const panel = document.getElementById("panel");
let view = Object.assign({}, LIBRARY.view);
let selected = -1;

function el(name, attrs, parent) {
  const e = document.createElementNS(NS, name);
  for (const k in attrs) e.setAttribute(k, attrs[k]);
  if (parent) parent.appendChild(e);
  return e;
}
function text(s) { return document.createTextNode(s); }
function apply() {
  svg.setAttribute("viewBox", view.x + " " + view.y + " " + view.w + " " + view.h);
  document.getElementById("labels").setAttribute("font-size", view.w / 70);
  for (const o of document.querySelectorAll("#objects circle")) o.setAttribute("r", view.w / 400);
  for (const o of document.querySelectorAll("#marks circle")) o.setAttribute("r", view.w / 120);
}
// A scenery without a radius is off the program's map, and off this one; search finds it.
const circles = LIBRARY.sceneries.map((s, i) => {
  const c = el("circle", {cx: s.east, cy: -s.north, r: Math.max(s.radius, 0), class: "scenery"},
               document.getElementById("sceneries"));
  if (s.radius <= 0) return c;
  const t = el("text", {x: s.east, y: -s.north, class: "label"}, document.getElementById("labels"));
  t.appendChild(text(s.file.replace(/\.[^.]*$/, "")));
  return c;
});
function svgPoint(ev) {
  const p = svg.createSVGPoint();
  p.x = ev.clientX; p.y = ev.clientY;
  return p.matrixTransform(svg.getScreenCTM().inverse());
}
function centreOn(east, north, w) {
  if (w) { view.h = view.h * w / view.w; view.w = w; }
  view.x = east - view.w / 2; view.y = -north - view.h / 2;
  apply();
}
function row(table, cells, onclick) {
  const tr = table.insertRow();
  for (const c of cells) tr.insertCell().appendChild(text(c));
  if (onclick) { tr.className = "hit"; tr.onclick = onclick; }
  return tr;
}
function mark(east, north) {
  const g = document.getElementById("marks");
  g.textContent = "";
  el("circle", {cx: east, cy: -north, r: view.w / 120, class: "mark"}, g);
}
function select(i) {
  if (selected >= 0) circles[selected].classList.remove("selected");
  selected = i;
  const objects = document.getElementById("objects");
  objects.textContent = "";
  document.getElementById("marks").textContent = "";
  panel.textContent = "";
  if (i < 0) return;
  const s = LIBRARY.sceneries[i];
  circles[i].classList.add("selected");
  const h = document.createElement("h2");
  h.appendChild(text(s.name));
  panel.appendChild(h);
  const info = document.createElement("p");
  info.appendChild(text(s.file + " \u2014 radius " + s.radius_km.toFixed(1) + " km, " +
                        s.lat.toFixed(4) + " " + s.lon.toFixed(4) + ", " + s.size + " bytes"));
  panel.appendChild(info);
  for (const p of s.problems) {
    const e = document.createElement("p");
    e.className = "problem";
    e.appendChild(text(p));
    panel.appendChild(e);
  }
  const table = document.createElement("table");
  for (const o of s.objects) {
    el("circle", {cx: o.east, cy: -o.north, r: view.w / 400, class: "object"}, objects);
    row(table, [o.kind.toUpperCase(), o.text, o.lat.toFixed(4), o.lon.toFixed(4)],
        () => { mark(o.east, o.north); centreOn(o.east, o.north); });
  }
  panel.appendChild(table);
  if (!s.objects.length) panel.appendChild(text("no navigation aids, COM entries or runways"));
}
// A click picks the first scenery, in the directory's order, whose circle holds the point: the
// one the program makes active there.
let drag = null;
svg.addEventListener("mousedown", ev => {
  drag = {x: ev.clientX, y: ev.clientY, vx: view.x, vy: view.y, moved: false};
  svg.style.cursor = "grabbing";
});
window.addEventListener("mousemove", ev => {
  if (!drag) return;
  const scale = Math.max(view.w / svg.clientWidth, view.h / svg.clientHeight);
  const dx = ev.clientX - drag.x, dy = ev.clientY - drag.y;
  if (Math.abs(dx) + Math.abs(dy) > 3) drag.moved = true;
  view.x = drag.vx - dx * scale; view.y = drag.vy - dy * scale;
  apply();
});
window.addEventListener("mouseup", ev => {
  if (drag && !drag.moved) {
    const p = svgPoint(ev);
    select(LIBRARY.sceneries.findIndex(s => s.radius > 0 &&
        Math.hypot(p.x - s.east, p.y + s.north) <= s.radius));
  }
  drag = null;
  svg.style.cursor = "grab";
});
svg.addEventListener("wheel", ev => {
  ev.preventDefault();
  const p = svgPoint(ev), f = ev.deltaY > 0 ? 1.25 : 0.8;
  view.x = p.x - (p.x - view.x) * f; view.y = p.y - (p.y - view.y) * f;
  view.w *= f; view.h *= f;
  apply();
}, {passive: false});
document.getElementById("fit").onclick = () => { view = Object.assign({}, LIBRARY.view); apply(); };

function matcher(q) {
  q = q.trim().toLowerCase();
  if (!q) return null;
  if (/[*?]/.test(q)) {
    const re = new RegExp("^" + q.replace(/[.+^${}()|[\]\\]/g, "\\$&").replace(/\*/g, ".*")
                                 .replace(/\?/g, ".") + "$");
    return s => re.test(s.toLowerCase());
  }
  return s => s.toLowerCase().includes(q);
}
function search() {
  const m = matcher(document.getElementById("search").value);
  const count = document.getElementById("count");
  if (!m) { count.textContent = ""; select(selected); return; }
  if (selected >= 0) circles[selected].classList.remove("selected");
  selected = -1;
  document.getElementById("objects").textContent = "";
  panel.textContent = "";
  const table = document.createElement("table");
  const marks = document.getElementById("marks");
  marks.textContent = "";
  let hits = 0;
  LIBRARY.sceneries.forEach((s, i) => {
    const base = s.file.replace(/\.[^.]*$/, "");
    if ([s.file, base, s.name, s.description].some(m)) {
      ++hits;
      row(table, ["SCENERY", s.name, s.file, ""], () => { select(i); centreOn(s.east, s.north); });
    }
    for (const o of s.objects)
      if ([o.text, o.name, o.kind + " " + o.text].some(m)) {
        ++hits;
        el("circle", {cx: o.east, cy: -o.north, r: view.w / 120, class: "mark"}, marks);
        row(table, [o.kind.toUpperCase(), o.text, base, ""], () => {
          select(i); mark(o.east, o.north); centreOn(o.east, o.north, Math.min(view.w, 400));
        });
      }
  });
  count.textContent = hits + (hits == 1 ? " hit" : " hits");
  panel.appendChild(table);
}
document.getElementById("search").addEventListener("input", search);
// index.html#find=TEXT searches, #scenery=FILE shows one scenery: a view that can be linked.
function fromAddress() {
  const h = decodeURIComponent(location.hash.slice(1));
  if (h.startsWith("find=")) {
    document.getElementById("search").value = h.slice(5);
    search();
  } else if (h.startsWith("scenery=")) {
    const i = LIBRARY.sceneries.findIndex(s => s.file.toLowerCase() == h.slice(8).toLowerCase());
    if (i >= 0) {
      const s = LIBRARY.sceneries[i];
      select(i);
      if (s.radius > 0) centreOn(s.east, s.north, 6 * s.radius);
    }
  }
}
window.addEventListener("hashchange", fromAddress);
apply();
fromAddress();
</script>
</body>
</html>
)PAGE";

// Segments that continue one another become one path, which keeps the page small.
std::string coast_paths(const std::vector<state::MapSegment>& coast) {
    // Finished path elements gather in out, the path being built in d.
    std::string out;
    std::string d;
    // NaN equals nothing, not even itself, so the first segment after a flush always differs from
    // the last end point and begins with a move.
    float last_e = NAN, last_n = NAN;
    int in_path = 0;
    // Does nothing to out when no path is pending, so it can be called with an empty coast.
    auto flush = [&] {
        if (!d.empty()) out += "<path class=\"coast\" d=\"" + d + "\"/>\n";
        d.clear();
        in_path = 0;
        last_e = last_n = NAN;  // a path starts with a move
    };
    // Starts at 1 because element 0 is the map's extent record, not a piece of coast; library_json
    // uses that one for the first view.
    for (std::size_t i = 1; i < coast.size(); ++i) {
        const state::MapSegment& s = coast[i];
        // A coordinate that is infinite or NaN has no spelling in SVG path data. The last end
        // point stays as it was, so a later segment that starts there still continues the path.
        if (!std::isfinite(s.east1) || !std::isfinite(s.north1) || !std::isfinite(s.east2) ||
            !std::isfinite(s.north2))
            continue;
        // Tested before the segment is added, so a path holds at most 2001 lines before a new one
        // starts.
        if (in_path > 2000) flush();
        // The comparison is exact, on the unrounded floats. Segments (10,20)-(30,40) and
        // (30,40)-(50,60) become "M10.0 -20.0L30.0 -40.0L50.0 -60.0", with the shared point
        // written once.
        if (s.east1 != last_e || s.north1 != last_n)
            d += "M" + fixed(s.east1, 1) + " " + fixed(-s.north1, 1);
        d += "L" + fixed(s.east2, 1) + " " + fixed(-s.north2, 1);
        ++in_path;
        last_e = s.east2;
        last_n = s.north2;
    }
    // The last path has no later segment to push it out.
    flush();
    return out;
}

std::string library_json(const std::vector<StoredScenery>& all,
                         const std::vector<state::MapSegment>& coast) {
    // The first view holds every scenery's circle, or the map's extent without sceneries.
    double e0 = INFINITY, n0 = INFINITY, e1 = -INFINITY, n1 = -INFINITY;
    // The bounds start inside out, at plus and minus infinity, so the first circle sets all four
    // and a list without circles leaves e1 below e0, which the test after the loop looks for.
    for (const StoredScenery& s : all) {
        // A scenery without a circle is not drawn, and its position must not stretch the view.
        if (s.radius <= 0) continue;
        const double r = s.radius;
        e0 = std::min(e0, s.east - r);
        e1 = std::max(e1, s.east + r);
        n0 = std::min(n0, s.north - r);
        n1 = std::max(n1, s.north + r);
    }
    // Taken when no scenery had a radius. The extent record serves as the box, its first point as
    // the low corner and its second as the high one.
    if (!(e1 > e0) && !coast.empty()) {
        e0 = coast[0].east1, n0 = coast[0].north1, e1 = coast[0].east2, n1 = coast[0].north2;
    }
    // The last resort is a square from 14384 to 18384 both ways. The comparisons are negated so
    // that NaN bounds, for which every comparison is false, land here too, as does an extent with
    // no width or height.
    if (!(e1 > e0) || !(n1 > n0) || !std::isfinite(e1 - e0) || !std::isfinite(n1 - n0)) {
        e0 = n0 = 16384 - 2000;
        e1 = n1 = 16384 + 2000;
    }
    // The margin is 8 percent of the longer side, put on all four sides. For the square above it
    // is 320, which gives x = 14064, y = -18704 and a width and height of 4640.
    const double margin = 0.08 * std::max(e1 - e0, n1 - n0);
    // SVG's y grows downwards, so the top edge of the view is the northern bound negated, less the
    // margin.
    std::string j = "{\"view\":{\"x\":" + fixed(e0 - margin, 1) +
                    ",\"y\":" + fixed(-n1 - margin, 1) +
                    ",\"w\":" + fixed(e1 - e0 + 2 * margin, 1) +
                    ",\"h\":" + fixed(n1 - n0 + 2 * margin, 1) + "},\n\"sceneries\":[\n";
    bool first = true;
    for (const StoredScenery& s : all) {
        j += first ? "" : ",\n";
        first = false;
        // "file" carries the host's spelling of the name; the script shows it, searches it, and
        // matches it against #scenery= in the address without regard to case. Position and radius
        // are written in map units for drawing, with radius_km, lat and lon beside them for the
        // panel.
        j += "{\"file\":" + json_string(s.host_name) + ",\"path\":" + json_string(s.path()) +
             ",\"name\":" + json_string(s.name) + ",\"description\":" + json_string(s.description) +
             ",\"east\":" + fixed(s.east, 2) + ",\"north\":" + fixed(s.north, 2) +
             ",\"radius\":" + std::to_string(s.radius) + ",\"radius_km\":" + fixed(s.radius_km, 3) +
             ",\"lat\":" + fixed(s.lat, 6) + ",\"lon\":" + fixed(s.lon, 6) +
             ",\"size\":" + std::to_string(s.size) + ",\"problems\":[";
        for (std::size_t k = 0; k < s.problems.size(); ++k)
            j += (k ? "," : "") + json_string(s.problems[k]);
        j += "],\"objects\":[";
        for (std::size_t k = 0; k < s.objects.size(); ++k) {
            const StoredObject& x = s.objects[k];
            // The separator is wrapped in std::string because two plain character pointers cannot
            // be added; in the problems loop json_string already supplies a string. East and north
            // place the dot, while lat and lon are only shown.
            j += std::string(k ? "," : "") + "{\"kind\":\"" + kind_name(x.object.kind) +
                 "\",\"text\":" + json_string(x.object.text) +
                 ",\"name\":" + json_string(x.object.name) +
                 ",\"east\":" + fixed(x.object.east, 2) + ",\"north\":" + fixed(x.object.north, 2) +
                 ",\"lat\":" + fixed(x.lat, 6) + ",\"lon\":" + fixed(x.lon, 6) + "}";
        }
        j += "]}";
    }
    j += "\n]}";
    // Inside a script element nothing may read as its end tag.
    for (std::size_t at = 0; (at = j.find("</", at)) != std::string::npos; at += 3)
        j.replace(at, 2, "<\\/");
    // The escape changes no value: "\/" inside a string literal reads as "/", and "</" can stand
    // only inside strings, as the JSON around them has no "<".
    return j;
}

}  // namespace

// The map's directory is opened and handed to a headless program as its drive C, by descriptor
// number, so characters in the path cannot be mistaken for drive map syntax. The name is checked
// first.
std::vector<state::MapSegment> read_coastlines(const std::string& map_path) {
    const std::size_t slash = map_path.rfind('/');
    // The directory keeps its slash, so "/X.MAP" gives "/" and not an empty path.
    // "maps/EUROPE.MAP" splits into "maps/" and "EUROPE.MAP"; a bare name is looked for in the
    // current directory.
    const std::string dir = slash == std::string::npos ? "." : map_path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? map_path : map_path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    // Only a to z are raised, whatever the locale, so "europe.map" passes as well.
    for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // The dot's index is also the length of the name before it: 6 for EUROPE.MAP, 0 for a file
    // called just .MAP. A name with no dot has an empty extension and already fails the first
    // test.
    if (ext != ".MAP" || dot == 0 || dot > 8)
        throw UsageError(map_path +
                         ": a background map is a file NAME.MAP with a name of 1 to 8 "
                         "characters");
    // The program's reader takes a missing or unreadable map for an empty one; here it is an
    // error, so the page does not come out without its coastlines unnoticed.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw UsageError(dir + ": " + std::strerror(errno));
    // Zeroed so that the file type reads as "not regular" when fstatat fails and fills nothing in.
    struct stat st {};
    // Looked up relative to the open directory, so the check concerns the same directory the
    // reader will use.
    const bool readable = ::fstatat(fd, file.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode) &&
                          ::faccessat(fd, file.c_str(), R_OK, 0) == 0;
    // Saved at once, because the close below may set errno itself.
    const int error = errno;
    if (!readable) {
        ::close(fd);
        throw UsageError(map_path + ": " +
                         (S_ISREG(st.st_mode) || error ? std::strerror(error ? error : ENOENT)
                                                       : "not a plain file"));
    }
    std::vector<state::MapSegment> segments;
    {
        // The inner block ends the headless program before the descriptor is closed. Its drive C
        // is a path through that descriptor and leads nowhere once it is gone.
        HeadlessProgram h("C=/proc/self/fd/" + std::to_string(fd));
        state::Program& p = *h.p;
        // The drive's root is the opened directory itself, so the working directory is the root
        // and the map is given by its bare name, without the extension.
        p.settings.working_dir = "C:\\";
        p.settings.map_name = file.substr(0, dot);
        p.view.redraw = true;  // no preview: nothing is on a screen
        render::load_background_map(p);
        // Moved out because the program that owns the segments is destroyed at the end of the
        // block.
        segments = std::move(p.map.segments);
    }
    ::close(fd);
    return segments;
}

// The order of the pieces is fixed by the open elements between them. The JSON is written straight
// into the script as an object literal, so the page has nothing to parse or load.
std::string html_page(const std::vector<StoredScenery>& all,
                      const std::vector<state::MapSegment>& coast) {
    return std::string(k_head) + coast_paths(coast) + k_body +
           "const LIBRARY = " + library_json(all, coast) + ";\n" + k_script;
}

}  // namespace library
