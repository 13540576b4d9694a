// What the PDF fuzz target checks of a booklet with libqpdf, apart from
// the target itself: libqpdf's headers need C++17 with clang, the
// command's headers C++20.
#pragma once

#include <string>

// Returns true when nothing that the booklet writes itself holds a name
// with a stray '#' (one not followed by two hexadecimal digits): the
// trailer's and the catalog's keys, the page tree, each side's dictionary,
// resources and drawing, and the entries that make each drawn page's
// content a form (their values, but for the form's type, are the page's
// own). `booklet` is a booklet's bytes.
bool WritesOnlySoundNames(const std::string& booklet);
