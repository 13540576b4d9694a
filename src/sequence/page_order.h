// The booklet page order: which pages are printed on which side of which
// sheet, written as a sequence text.
//
// A sequence text is 8-bit and NUL-terminated: decimal page numbers separated
// by single commas, with no spaces and no comma at either end. Each printed
// side contributes one pair of numbers.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

// Room for a page number as text with its sign and NUL: a 16-bit number
// takes at most 7 bytes, and any int fits.
constexpr int kNumberBufferSize = 12;

// Returns true when a document of `pageCount` pages needs a blank page: a
// sheet carries four pages, so unless the count is a multiple of 4 the last
// sheet has positions beyond the last page, and the blank page is printed
// there.
inline bool NeedsBlankPage(int16_t pageCount) { return pageCount % 4 != 0; }

// Returns true when `page` can be the blank page of a document of
// `pageCount` pages: it must be one of its pages, 1 to pageCount.
inline bool IsBlankPageInRange(int16_t page, int16_t pageCount) {
  return page >= 1 && page <= pageCount;
}

// Writes the order of settings.pageCount pages for settings.passMode, with
// settings.blankPage printed for every missing page, into a sequence buffer
// of kSequenceBufferSize bytes. The caller asks SequenceFits first; an order
// that would not fit the buffer ends after the last whole side that fits.
void ComposePageOrder(const BookletSettings& settings, char* text);

// Removes one comma from the end of the text, if it ends with one.
void StripTrailingComma(char* text);

// Writes a page number as signed decimal text. Returns its length.
int FormatPageNumber(int16_t page, char (&out)[kNumberBufferSize]);

// Returns the number of sides of the booklet (two per sheet).
int16_t CountSides(const BookletSettings& settings);

// Returns true for the first or the second duplex pass, which print one
// side of each sheet; false for a single pass and any value the record
// should not hold, which print both.
bool IsDuplexPass(int16_t passMode);

// Returns true when side `side` is printed in the record's pass.
bool SideIsPrinted(const BookletSettings& settings, int16_t side);

// Gives the two page numbers of a side, in printing order. A position beyond
// the last page gives the blank page.
void SidePages(const BookletSettings& settings, int16_t side, int16_t* first, int16_t* second);

// The printed sides of the record's pass in the order they are handed out:
// first side first, or last side first for pairs printed backwards. Start
// one with StartSideWalk and take its sides with NextSide.
struct SideWalk {
  const BookletSettings* settings;
  int16_t sides;
  int16_t step;
  bool backwards;
  int16_t side;  // the side that NextSide gave last
};

SideWalk StartSideWalk(const BookletSettings& settings, bool backwards);

// Gives the page numbers of the walk's next printed side. Returns false when
// every side has been given.
bool NextSide(SideWalk* walk, int16_t* first, int16_t* second);
