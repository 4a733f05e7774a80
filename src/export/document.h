// What the scenery list and the report share: their box-drawing texts in code page 437, the
// printer's preamble and end, and the closing line's program and date.
#pragma once
#include <string>
#include <string_view>

#include "state/program.h"

namespace exports {

// A layout text written with the box-drawing characters │ ─ ┼ and the degree sign: the same
// text in code page 437 (179, 196, 197, 248).
std::string cp437(std::string_view utf8);
// PCL reset and PC-8 symbol set, when the PCL printer switch is on.
std::string printer_preamble(const state::Program& p);
// The line with the form feed that ends a document on the printer.
std::string printer_end();
// "TOPOVU V 0.92 (mm-dd-yyyy)" for the document's closing line.
std::string created_by(state::Program& p);

}  // namespace exports
