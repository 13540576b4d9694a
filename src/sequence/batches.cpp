#include "sequence/batches.h"

#include <cstring>

#include "sequence/page_order.h"

const char kSequenceTooLongCaption[] = "Sequence too long";
const char kSequenceTooLongText[] =
    "The print sequence for this document is too long: it would need more than 15 "
    "batches. Print the booklet in two duplex passes, or divide the score into smaller "
    "documents.";

namespace {

// A text of at most kMaxSequenceLength characters has at most this many
// numbers (all of them empty in a text of commas only).
constexpr int kMaxNumbers = kMaxSequenceLength + 1;

// The length of numbers first..end-1 joined by commas.
int SpanLength(const int16_t* lengths, int first, int end) {
  int length = end - first - 1;
  for (int i = first; i < end; ++i) length += lengths[i];
  return length;
}

}  // namespace

int16_t PlanBatches(const int16_t* lengths, int16_t count, int16_t* firsts) {
  int16_t batches = 0;
  int first = 0;
  int rest = count > 0 ? SpanLength(lengths, 0, count) : 0;
  while (rest > kLongestWholeSequence) {
    // Take whole numbers with their commas until 40 characters are reached.
    int taken = 0;
    int end = first;
    while (taken < kLongestWholeSequence && end < count) {
      taken += lengths[end] + (end + 1 < count ? 1 : 0);
      ++end;
    }
    // No cut point before the end, or a batch that would overflow its slot:
    // the batch ends one number earlier.
    if (end == count || taken - 1 > kMaxBatchLength) --end;
    if (end == first) return -1;
    if (batches == kMaxBatches) return kMaxBatches + 1;
    firsts[batches++] = static_cast<int16_t>(first);
    rest -= SpanLength(lengths, first, end) + 1;
    first = end;
  }
  if (first < count) {
    if (batches == kMaxBatches) return kMaxBatches + 1;
    firsts[batches++] = static_cast<int16_t>(first);
  }
  return batches;
}

int16_t SplitIntoBatches(BookletSettings& settings, const char* text) {
  settings.batchCount = 0;
  size_t length = strlen(text);
  if (length > static_cast<size_t>(kMaxSequenceLength)) return 0;

  // The numbers' positions in the text.
  int16_t starts[kMaxNumbers];
  int16_t lengths[kMaxNumbers];
  int16_t count = 0;
  if (length > 0) {
    const char* p = text;
    for (;;) {
      const char* comma = strchr(p, ',');
      starts[count] = static_cast<int16_t>(p - text);
      lengths[count] = static_cast<int16_t>(comma != nullptr ? comma - p : strlen(p));
      ++count;
      if (comma == nullptr) break;
      p = comma + 1;
    }
  }

  int16_t firsts[kMaxBatches];
  int16_t batches = PlanBatches(lengths, count, firsts);
  if (batches < 0 || batches > kMaxBatches) return 0;
  for (int16_t b = 0; b < batches; ++b) {
    int16_t end = b + 1 < batches ? firsts[b + 1] : count;
    int16_t start = starts[firsts[b]];
    int16_t last = static_cast<int16_t>(end - 1);
    int16_t stop = static_cast<int16_t>(starts[last] + lengths[last]);
    char* slot = settings.batches[b];
    memset(slot, 0, kBatchSlotSize);
    memcpy(slot, text + start, stop - start);
  }
  settings.batchCount = batches;
  return 1;
}

int16_t SequenceFits(const BookletSettings& settings) {
  // Walk the numbers in the order the delivered text holds them, without
  // composing it: pair reversal prints the same sides last side first.
  int16_t lengths[kMaxNumbers];
  int16_t count = 0;
  int total = -1;
  int16_t sides = CountSides(settings);
  for (int16_t step = 0; step < sides; ++step) {
    int16_t side = settings.pairBackwards ? static_cast<int16_t>(sides - 1 - step) : step;
    if (!SideIsPrinted(settings, side)) continue;
    int16_t pages[2];
    SidePages(settings, side, &pages[0], &pages[1]);
    for (int16_t page : pages) {
      char number[kNumberBufferSize];
      int16_t length = static_cast<int16_t>(FormatPageNumber(page, number));
      total += length + 1;
      if (total > kMaxSequenceLength) return 0;
      lengths[count++] = length;
    }
  }
  if (total <= kLongestWholeSequence) return 1;
  int16_t firsts[kMaxBatches];
  int16_t batches = PlanBatches(lengths, count, firsts);
  return batches >= 1 && batches <= kMaxBatches;
}
