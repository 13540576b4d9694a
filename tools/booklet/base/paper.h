// Sheets of paper by name, as every CUPS program names them: libcups's
// table of PWG media (iso_a4_210x297mm, na_letter_8.5x11in, ...), with
// their legacy and PPD names (a4, letter, legal, tabloid, A5, B5, ...), and
// sizes of the user's own in millimetres.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

struct Paper {
  // The name a print job's `media` gives it: the PWG name of a standard
  // size ("iso_a4_210x297mm"), or a custom one ("custom_200x300mm_200x300mm").
  std::string media;
  Size size;  // upright, in points
};

// What --paper takes, for help and messages.
inline constexpr char kPapersAllowed[] =
    "a paper name such as a4, a5, a3, letter, legal or tabloid (any that CUPS knows, such "
    "as iso_a4_210x297mm), or WIDTHxHEIGHT in mm (such as 210x297)";

// Returns the paper that `name` names: WIDTHxHEIGHT in millimetres (each
// above 0 and at most 5000, such as 210x297), or a name in CUPS's media
// table, as a PWG name (iso_a5_148x210mm), a legacy name (a4, tabloid) or a
// PPD name (A4, Letter, Legal), in upper or lower case. Nothing for any
// other name.
std::optional<Paper> NamedPaper(const std::string& name);

// Returns the paper of this size, either way round: the standard size of
// CUPS's table that it is, or a custom size.
Paper PaperOfSize(Size size);

// A paper that a printer offers.
struct OfferedPaper {
  Paper paper;
  // The printer's own name for it, as `lpoptions -p PRINTER -l` lists it
  // ("A4", "Letter", "A4.Borderless"), or else the short name of CUPS's
  // table; empty when neither is known.
  std::string name;
};

// The papers that a printer offers, as CUPS says: its sizes, and the range
// of sizes of the user's own that it takes, if any.
struct PrinterPapers {
  std::vector<OfferedPaper> sizes;
  std::optional<Size> smallestCustom;  // upright, both set or neither
  std::optional<Size> largestCustom;
  // Returns true when the printer said what it offers.
  bool Known() const { return !sizes.empty() || smallestCustom.has_value(); }
};

// Returns true when two sizes are one paper, either way round: they differ
// by a millimetre or less each way, as printers' tables round them (a
// driver's A4 of 595 x 842 points is A4).
bool SameSheet(Size a, Size b);

// Returns the printer's paper of the sheet's size, either way round, as the
// printer names it for a job's media; a size of the user's own when it lies
// within the printer's custom range; nothing when the printer offers no such
// sheet.
std::optional<Paper> OfferedSheet(const PrinterPapers& papers, Size sheet);

// Returns up to `count` of the printer's papers, those nearest in size to
// the sheet first.
std::vector<OfferedPaper> NearestPapers(const PrinterPapers& papers, Size sheet, size_t count);

// Returns the printer's paper that `name` names: its own name or its PWG
// name, in any case; nothing for another name.
std::optional<Paper> PrinterPaperNamed(const PrinterPapers& papers, const std::string& name);

// Returns the short name of a paper of CUPS's table by its PWG name ("A4",
// "Letter"); empty for a size of no name.
std::string ShortPaperName(const std::string& media);

// Returns how a message names an offered paper: "A4 (210 x 297 mm)", or
// the size alone when it has no name.
std::string PaperWords(const OfferedPaper& paper);
