// The booklet page order: which pages are printed on which side of which
// sheet, written as a sequence text.
//
// A sequence text is 8-bit and NUL-terminated: decimal page numbers separated
// by single commas, with no spaces and no comma at either end. Each printed
// side contributes one pair of numbers.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

constexpr int kNumberBufferSize = 12;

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

// Returns 1 when side `side` is printed in the record's pass.
int16_t SideIsPrinted(const BookletSettings& settings, int16_t side);

// Gives the two page numbers of a side, in printing order.
void SidePages(const BookletSettings& settings, int16_t side, int16_t* first, int16_t* second);
