#include "sequence/pair_reversal.h"

#include <cstring>

#include "booklet_settings.h"
#include "sequence/page_order.h"

void PrependText(char* destination, const char* source, int16_t count) {
  if (count <= 0) return;
  size_t sourceLength = strnlen(source, kSequenceBufferSize);
  if (static_cast<size_t>(count) > sourceLength) count = static_cast<int16_t>(sourceLength);
  size_t destinationLength = strlen(destination);
  if (count + destinationLength >= static_cast<size_t>(kSequenceBufferSize)) return;
  char scratch[kSequenceBufferSize];
  memcpy(scratch, source, count);
  memcpy(scratch + count, destination, destinationLength + 1);
  memcpy(destination, scratch, count + destinationLength + 1);
}

void ReversePairs(char* text) {
  size_t length = strlen(text);
  if (length > static_cast<size_t>(kMaxSequenceLength)) return;
  char result[kSequenceBufferSize] = "";
  const char* p = text;
  for (;;) {
    const char* firstComma = strchr(p, ',');
    if (firstComma == nullptr) break;
    const char* secondComma = strchr(firstComma + 1, ',');
    if (secondComma == nullptr) break;
    PrependText(result, ",", 1);
    PrependText(result, p, static_cast<int16_t>(secondComma - p));
    p = secondComma + 1;
  }
  // The tail is empty, one number or the last pair. An empty tail after a
  // comma is an empty last number and keeps its place, so that no character
  // of the text is lost.
  if (*p != '\0' || (p > text && p[-1] == ',')) {
    PrependText(result, ",", 1);
    PrependText(result, p, static_cast<int16_t>(strlen(p)));
  }
  StripTrailingComma(result);
  memcpy(text, result, strlen(result) + 1);
}
