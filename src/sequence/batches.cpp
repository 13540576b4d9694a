#include "sequence/batches.h"

#include <cstring>

#include "sequence/page_order.h"

namespace {

// A text of at most kMaxSequenceLength characters has at most this many
// numbers (all of them empty in a text of commas only).
constexpr int kMaxNumbers = kMaxSequenceLength + 1;

// Returns true when the sequence of the record's document in `pass`, with
// its pairs backwards or not, fits the buffer and the batches.
//
// The delivery makes pairs backwards by reversing the composed text
// (ReversePairs); this check walks the sides backwards instead and composes
// nothing, because it must decide before anything is composed: for
// documents whose sequence would overrun the sequence buffer, and for the
// passes and pair orders that the user did not choose (a duplex document
// is accepted only when both passes fit, in either order). Both ways must
// give numbers of the same lengths in the same order, so that this check
// accepts a document exactly when the delivered text can be cut into
// batches: tests/plugin/sequence/delivery_sweep_test.cpp holds the two equal
// for every page count.
bool PassFits(const BookletSettings& settings, int16_t pass, bool backwards) {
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
      if (total > kMaxSequenceLength) return false;
      lengths[count++] = length;
    }
  }
  int16_t firsts[kMaxBatches];
  return PlanBatches(lengths, count, BatchUnit(pass), firsts).outcome == BatchPlanOutcome::Planned;
}

}  // namespace

int16_t BatchUnit(int16_t passMode) { return IsDuplexPass(passMode) ? 2 : 4; }

BatchPlan PlanBatches(const int16_t* lengths, int16_t count, int16_t unit, int16_t* firsts) {
  if (count <= 0) return {BatchPlanOutcome::Planned, 0};
  // What is left from number `first` on, with the commas between.
  int rest = count - 1;
  for (int i = 0; i < count; ++i) rest += lengths[i];
  firsts[0] = 0;
  if (rest <= kLongestWholeSequence) return {BatchPlanOutcome::Planned, 1};
  int16_t batches = 0;
  int first = 0;
  for (;;) {
    if (batches == kMaxBatches) return {BatchPlanOutcome::TooManyBatches, 0};
    firsts[batches++] = static_cast<int16_t>(first);
    if (rest <= kMaxBatchLength) return {BatchPlanOutcome::Planned, batches};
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
    if (end == first) return {BatchPlanOutcome::UnitTooLong, 0};
    rest -= taken + 1;
    first = end;
  }
}

bool CutIntoBatches(const char* text, int16_t passMode, char (*slots)[kBatchSlotSize],
                    int16_t* count) {
  *count = 0;
  size_t length = strlen(text);
  if (length > static_cast<size_t>(kMaxSequenceLength)) return false;

  // The numbers' positions in the text.
  int16_t starts[kMaxNumbers];
  int16_t lengths[kMaxNumbers];
  int16_t numbers = 0;
  if (length > 0) {
    const char* p = text;
    for (;;) {
      const char* comma = strchr(p, ',');
      starts[numbers] = static_cast<int16_t>(p - text);
      lengths[numbers] = static_cast<int16_t>(comma != nullptr ? comma - p : strlen(p));
      ++numbers;
      if (comma == nullptr) break;
      p = comma + 1;
    }
  }

  int16_t firsts[kMaxBatches];
  BatchPlan plan = PlanBatches(lengths, numbers, BatchUnit(passMode), firsts);
  if (plan.outcome != BatchPlanOutcome::Planned) return false;
  for (int16_t b = 0; b < plan.count; ++b) {
    int16_t end = b + 1 < plan.count ? firsts[b + 1] : numbers;
    int16_t start = starts[firsts[b]];
    int16_t last = static_cast<int16_t>(end - 1);
    int16_t stop = static_cast<int16_t>(starts[last] + lengths[last]);
    memset(slots[b], 0, kBatchSlotSize);
    memcpy(slots[b], text + start, stop - start);
  }
  *count = plan.count;
  return true;
}

bool SplitIntoBatches(BookletSettings& settings, const char* text) {
  return CutIntoBatches(text, settings.passMode, settings.batches, &settings.batchCount);
}

bool DuplexPassesFit(const BookletSettings& settings) {
  return PassFits(settings, DuplexFirstPass, false) && PassFits(settings, DuplexFirstPass, true) &&
         PassFits(settings, DuplexSecondPass, false) && PassFits(settings, DuplexSecondPass, true);
}

bool SequenceFits(const BookletSettings& settings) {
  if (IsDuplexPass(settings.passMode)) {
    return DuplexPassesFit(settings);
  }
  return PassFits(settings, settings.passMode, settings.pairBackwards != 0);
}
