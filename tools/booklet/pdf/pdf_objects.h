// What the score's booklet and the trial share in speaking PDF through
// libqpdf: numbers as the files carry them, boxes, the writer, and the one
// place where what the library throws becomes the command's own words.
//
// Compiled as C++17 (libqpdf's headers), as pdf_file.cpp is.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

#include "base/error.h"
#include "base/geometry.h"
#include "pdf/pdf_io.h"

// Returns the number as a PDF file writes it: fixed point, six decimals at
// most, without trailing zeros, "0" for what rounds to zero and for a value
// that is not finite (which no PDF number can hold).
std::string PdfNumber(double value);

// The number as a PDF real, formatted by PdfNumber: the library formats a
// real through a string stream, which costs as much as the rest of a side.
QPDFObjectHandle PdfReal(double value);

// [left bottom right top].
QPDFObjectHandle RectangleArray(const Box& box);

// Makes the document's trailer one that the writer reads as a reader does:
// with a /Size, and with an /ID that it can read or none. A locked
// document's ID stays what its lock's key was made from: a reader takes the
// first of two strings, else nothing, and so does the writer then.
void PrepareTrailer(QPDF& pdf);

// Writes the document to the target as OutputFile writes a file (whole or
// not at all, standard output for "-"). An encrypted document keeps its
// encryption: the same permissions, for the same passwords. Any other is
// written without encryption, with a new ID as the library makes one for
// any file it writes (from the time and the file's name), or, with the
// target's deterministicId, an ID that is the digest of the bytes written,
// so that the same document gives the same bytes (the library cannot give
// the same bytes with encryption). Throws CommandError naming the target
// when it cannot be written; what else the library throws passes through,
// for InCommandWords. What the library finds wrong while it writes stays in
// the document's warnings.
void WritePdf(QPDF& pdf, const PdfTarget& target);

// Returns what the library says of the fault, without the file's name and
// the place that its own messages carry, each byte that is no printable
// character (the damage itself, quoted) as '?'.
std::string LibraryDetail(const std::exception& e);

// What a file is to the command, in the words that name it.
enum class PdfRole {
  kRead,     // a score: what goes wrong is damage in it
  kWritten,  // a file the command writes: what goes wrong keeps it unwritten
};

// Called in a catch block: throws again what was caught, as a CommandError in
// the command's words that names `name`. A CommandError passes as it is.
[[noreturn]] void InCommandWords(const std::string& name, PdfRole role);

// Returns what body() returns; what it throws is thrown again in the
// command's words (InCommandWords).
template <typename Body>
auto InCommandWords(const std::string& name, PdfRole role, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    InCommandWords(name, role);
  }
}
