// A PDF score read as a viewer reads it, through libqpdf: a file that has to
// be completed before the library opens it, a page tree that loops back on
// itself, a lock whose dictionary is damaged, object numbers at the
// library's limit. What a viewer forgives becomes a note; what no viewer
// could read, a refusal in the command's words.
//
// Compiled as C++17 (libqpdf's headers), as pdf_file.cpp is.
#pragma once

#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <vector>

#include "pdf/pdf_io.h"

// A score, read.
struct ReadScore {
  // The bytes that `pdf` reads when they are not the file's own (the file
  // completed, or written again with its objects numbered anew); held as
  // long as `pdf` reads them.
  std::unique_ptr<std::string> bytes;
  std::unique_ptr<QPDF> pdf;
  // The pages as a viewer finds them, the first page first; the page tree
  // holds each once.
  std::vector<QPDFPageObjectHelper> pages;
  // What the score needed that a viewer forgives, one line each, naming
  // the score.
  std::vector<std::string> notes;
  // True when a note already says that the file is damaged.
  bool damaged = false;
};

// Reads the score. A file that the library has to repair is repaired; one
// cut short whose catalog stands gets a trailer that names it; one whose
// trailer is lost or damaged (no catalog named, a lock that is no
// dictionary) is read with a catalog of its own: the file's own catalog
// where one stands, else every object that says it is a page, in the order
// they stand in the file. A page tree that loops back on itself gives each
// page once, in the tree's order; a header after other bytes is found. A
// score locked against changes keeps its lock only when a file written
// with it reads back. Each of these adds a note. Throws CommandError for a
// file that is missing, empty, a folder or not a PDF, one in which no page
// can be found, one locked with a password or against printing, one whose
// lock cannot be written again so that it reads, and a score without pages.
ReadScore ReadScoreFile(const PdfSource& score);

// Returns the note for damage that the library found in the score after it
// was read (a stream that cannot be read, met as the booklet is written),
// and forgets what it found; "" when it found nothing.
std::string LateDamageNote(QPDF& pdf, const std::string& name);

// The note for a page whose content cannot be read to its end: what could
// be read of it is drawn. `pages` are their numbers, from 1.
std::string CutContentNote(const std::string& name, const std::vector<int>& pages);
