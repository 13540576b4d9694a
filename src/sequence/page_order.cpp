#include "sequence/page_order.h"

#include <cstring>

namespace {

// Appends text to the sequence buffer; returns false, leaving the buffer as
// it was, when the text and the NUL would not fit.
bool AppendText(char* text, int* length, const char* piece, int pieceLength) {
  if (*length + pieceLength >= kSequenceBufferSize) return false;
  memcpy(text + *length, piece, pieceLength + 1);
  *length += pieceLength;
  return true;
}

}  // namespace

int FormatPageNumber(int16_t page, char (&out)[kNumberBufferSize]) {
  char digits[kNumberBufferSize];
  int count = 0;
  int value = page;
  bool negative = value < 0;
  if (negative) value = -value;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int length = 0;
  if (negative) out[length++] = '-';
  while (count > 0) out[length++] = digits[--count];
  out[length] = '\0';
  return length;
}

void StripTrailingComma(char* text) {
  size_t length = strlen(text);
  if (length > 0 && text[length - 1] == ',') text[length - 1] = '\0';
}

int16_t CountSides(const BookletSettings& settings) {
  int16_t sheets = static_cast<int16_t>(settings.pageCount / 4);
  if (settings.pageCount % 4 != 0) ++sheets;
  return static_cast<int16_t>(2 * sheets);
}

bool IsDuplexPass(int16_t passMode) {
  return passMode == DuplexFirstPass || passMode == DuplexSecondPass;
}

bool SideIsPrinted(const BookletSettings& settings, int16_t side) {
  if (settings.passMode == DuplexFirstPass) return side % 2 == 0;
  if (settings.passMode == DuplexSecondPass) return side % 2 != 0;
  return true;  // a single pass, and any value the record should not hold
}

void SidePages(const BookletSettings& settings, int16_t side, int16_t* first, int16_t* second) {
  int16_t positions = static_cast<int16_t>(2 * CountSides(settings));
  int16_t low = static_cast<int16_t>(side + 1);
  int16_t high = static_cast<int16_t>(positions - side);
  // The positions beyond the last page are printed as the blank page. Only
  // a one-page booklet has a low position beyond it: page 2.
  if (high > settings.pageCount) high = settings.blankPage;
  if (low > settings.pageCount) low = settings.blankPage;
  // Front sides carry the outer page first, back sides the inner one.
  if (side % 2 == 0) {
    *first = high;
    *second = low;
  } else {
    *first = low;
    *second = high;
  }
}

SideWalk StartSideWalk(const BookletSettings& settings, bool backwards) {
  return SideWalk{&settings, CountSides(settings), 0, backwards, -1};
}

bool NextSide(SideWalk* walk, int16_t* first, int16_t* second) {
  while (walk->step < walk->sides) {
    int16_t step = walk->step++;
    int16_t side = walk->backwards ? static_cast<int16_t>(walk->sides - 1 - step) : step;
    if (!SideIsPrinted(*walk->settings, side)) continue;
    walk->side = side;
    SidePages(*walk->settings, side, first, second);
    return true;
  }
  return false;
}

void ComposePageOrder(const BookletSettings& settings, char* text) {
  text[0] = '\0';
  int length = 0;
  SideWalk walk = StartSideWalk(settings, 0);
  int16_t first;
  int16_t second;
  while (NextSide(&walk, &first, &second)) {
    char pair[2 * kNumberBufferSize + 2];
    char number[kNumberBufferSize];
    int pairLength = FormatPageNumber(first, number);
    memcpy(pair, number, pairLength);
    pair[pairLength++] = ',';
    int secondLength = FormatPageNumber(second, number);
    memcpy(pair + pairLength, number, secondLength);
    pairLength += secondLength;
    pair[pairLength++] = ',';
    pair[pairLength] = '\0';
    if (!AppendText(text, &length, pair, pairLength)) break;
  }
  StripTrailingComma(text);
}
