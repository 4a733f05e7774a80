// What the scenery list and the report share: their box-drawing texts in code page 437, the
// printer's preamble and end, and the delivery of a finished document to its file.
#pragma once
#include <string>
#include <string_view>

#include "state/program.h"

namespace output {

// A layout text written with the box-drawing characters │ ─ ┼ and the degree sign: the same
// text in code page 437 (179, 196, 197, 248).
std::string cp437(std::string_view utf8);
// PCL reset and PC-8 symbol set, when the PCL printer switch is on.
std::string printer_preamble(const state::Program& p);
// The line with the form feed that ends a document on the printer.
std::string printer_end();
// "TOPOVU V 0.92 (mm-dd-yyyy)" for the document's closing line.
std::string created_by(state::Program& p);

// "[2] PRINTER" is on: one blank as a job of its own. A printer that does not take it gets the
// printer message, and the output goes back to "[1] FILE".
void printer_check(state::Program& p);
// The document as one printer job; false (after the printer message) when the printer failed.
bool print_document(state::Program& p, const std::string& bytes);
// The bell and "PRINTER ERROR ... CHECK PAPER AND CONNECTION".
void printer_error(state::Program& p);

// Writes the document whole under a temporary name in the file's directory and gives it the
// file's name only when complete; true when it is there. On a failure the temporary is
// removed, an older file of that name is left as it was, and the message box says so.
bool write_document_file(state::Program& p, const std::string& file, const std::string& bytes);

}  // namespace output
