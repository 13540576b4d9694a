#include "sequence/batches.h"

#include <cstring>

#include "sequence/page_order.h"

namespace {

// A text of at most kMaxSequenceLength characters has at most this many
// numbers (all of them empty in a text of commas only).
constexpr int kMaxNumbers = kMaxSequenceLength + 1;

// Returns 1 when the sequence of the record's document in `pass`, with its
// pairs backwards or not, fits the buffer and the batches.
int16_t PassFits(const BookletSettings& settings, int16_t pass, int16_t backwards) {
  BookletSettings document = settings;
  document.passMode = pass;
  int16_t lengths[kMaxNumbers];
  int16_t count = 0;
  int total = -1;
  SideWalk walk = StartSideWalk(document, backwards);
  int16_t pages[2];
  while (NextSide(&walk, &pages[0], &pages[1])) {
    for (int16_t page : pages) {
      char number[kNumberBufferSize];
      int16_t length = static_cast<int16_t>(FormatPageNumber(page, number));
      total += length + 1;
      if (total > kMaxSequenceLength) return 0;
      lengths[count++] = length;
    }
  }
  int16_t firsts[kMaxBatches];
  int16_t batches = PlanBatches(lengths, count, BatchUnit(pass), firsts);
  return batches >= 0 && batches <= kMaxBatches;
}

}  // namespace

int16_t BatchUnit(int16_t passMode) { return IsDuplexPass(passMode) ? 2 : 4; }

int16_t PlanBatches(const int16_t* lengths, int16_t count, int16_t unit, int16_t* firsts) {
  if (count <= 0) return 0;
  // What is left from number `first` on, with the commas between.
  int rest = count - 1;
  for (int i = 0; i < count; ++i) rest += lengths[i];
  firsts[0] = 0;
  if (rest <= kLongestWholeSequence) return 1;
  int16_t batches = 0;
  int first = 0;
  for (;;) {
    if (batches == kMaxBatches) return kMaxBatches + 1;
    firsts[batches++] = static_cast<int16_t>(first);
    if (rest <= kMaxBatchLength) return batches;
    // Whole units while they fit: `end` is the first number left out.
    int taken = -1;
    int end = first;
    while (end < count) {
      int unitEnd = end + unit < count ? end + unit : count;
      int grown = taken;
      for (int i = end; i < unitEnd; ++i) grown += lengths[i] + 1;
      if (grown > kMaxBatchLength) break;
      taken = grown;
      end = unitEnd;
    }
    if (end == first) return -1;
    rest -= taken + 1;
    first = end;
  }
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
  int16_t batches = PlanBatches(lengths, count, BatchUnit(settings.passMode), firsts);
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

int16_t DuplexPassesFit(const BookletSettings& settings) {
  return PassFits(settings, DuplexFirstPass, 0) && PassFits(settings, DuplexFirstPass, 1) &&
         PassFits(settings, DuplexSecondPass, 0) && PassFits(settings, DuplexSecondPass, 1);
}

int16_t SequenceFits(const BookletSettings& settings) {
  if (IsDuplexPass(settings.passMode)) {
    return DuplexPassesFit(settings);
  }
  return PassFits(settings, settings.passMode, settings.pairBackwards);
}
