// `booklet order --sheets`: the booklet drawn sheet by sheet.
#pragma once

#include <iosfwd>

#include "booklet_settings.h"
#include "sequence/delivery.h"

// Prints one line for each sheet that the record's pass prints, in the order
// the sheets are printed: the sheet's number (1 for the outermost), then its
// sides in the order they are printed, each named front (facing out of the
// folded booklet) or back, with its left and right page and a bar for the
// fold. The pages are those of the prepared sequence, two to a side; the
// record tells where each side lies. A duplex pass shows only its own
// sides. A "*" marks each position that prints the blank page, and a line
// says which page that is; a last line says how to read the picture. With
// `batched`, a line naming each of the sequence's batches comes before the
// sheets that it prints. The sequence is one that was not refused.
void PrintSheets(const BookletSettings& settings, const PreparedSequence& sequence, bool batched,
                 std::ostream& out);
