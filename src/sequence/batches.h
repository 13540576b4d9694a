// Dividing a long sequence into batches that the Print dialog's 'Page
// Ranges' field can take, and refusing a sequence that the record could not
// hold.
//
// Each batch is printed as a print job of its own, two pages to a side; in
// a single pass the printer prints both sides of a sheet in the same job.
// So a batch holds whole sides in a duplex pass and whole sheets in a single
// pass: the next job starts on a fresh sheet, and a batch that ended halfway
// through one would pair every later sheet wrongly.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

// Returns how many numbers of a sequence a batch takes whole in the pass:
// one side's two in a duplex pass, one sheet's four in a single pass (and
// for any value the record should not hold, which prints every side).
int16_t BatchUnit(int16_t passMode);

// What PlanBatches made of a sequence.
enum class BatchPlanOutcome {
  Planned,         // `count` batches, their first numbers in `firsts`
  TooManyBatches,  // more than kMaxBatches batches would be needed
  UnitTooLong,     // one unit is longer than a batch can be
};

struct BatchPlan {
  BatchPlanOutcome outcome;
  int16_t count;  // the batches planned: 0 for no numbers, and 0 unless Planned
};

// Plans the batches of a sequence whose numbers have the given lengths (the
// text is those numbers joined by commas), taking `unit` numbers at a time.
// A sequence of at most 40 characters is one batch, an empty one none.
// Otherwise every batch but the last is the longest run of whole units,
// counted from the first number, that fits 41 characters; the last holds
// the rest. Writes the index of the first number of each batch into
// `firsts`, which has room for kMaxBatches; on a refusal what it holds is
// not to be read.
BatchPlan PlanBatches(const int16_t* lengths, int16_t count, int16_t unit, int16_t* firsts);

// Cuts a sequence text printed in `passMode` into batches as the record
// stores them: each of the `slots` that is used is cleared and holds one
// batch, NUL-terminated; the slots after the last batch are left as they
// were. Returns true with the count of batches in `count`; returns false,
// with `count` 0 and every slot as it was, for a text that would need more
// than kMaxBatches batches or is longer than a sequence buffer holds.
bool CutIntoBatches(const char* text, int16_t passMode, char (*slots)[kBatchSlotSize],
                    int16_t* count);

// Replaces settings.batches and settings.batchCount with the batches of a
// sequence text printed in settings.passMode, cut as CutIntoBatches cuts
// it. Returns true; returns false, with batchCount 0, for a text that would
// need more than kMaxBatches batches or is longer than a sequence buffer
// holds.
bool SplitIntoBatches(BookletSettings& settings, const char* text);

// Returns true when the record's document can be printed in the record's pass
// without composing anything: a single pass when its own sequence fits the
// sequence buffer and at most kMaxBatches batches; a duplex pass only when
// both duplex passes fit, in either pair order, so that nobody who printed
// the fronts is then refused the backs.
bool SequenceFits(const BookletSettings& settings);

// Returns true when both duplex passes of the record's document fit, in
// either pair order.
bool DuplexPassesFit(const BookletSettings& settings);
