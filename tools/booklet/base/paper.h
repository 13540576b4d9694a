// Sheets of paper by name, as every CUPS program names them: libcups's
// table of PWG media (iso_a4_210x297mm, na_letter_8.5x11in, ...), with
// their legacy and PPD names (a4, letter, legal, tabloid, A5, B5, ...), and
// sizes of the user's own in millimetres.
#pragma once

#include <optional>
#include <string>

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
