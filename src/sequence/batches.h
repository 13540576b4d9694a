// Dividing a long sequence into batches that the Print dialog's 'Page
// Ranges' field can take, and refusing a sequence that the record could not
// hold.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

extern const char kSequenceTooLongCaption[];
extern const char kSequenceTooLongText[];

// Plans the batches of a sequence whose numbers have the given lengths (the
// text is those numbers joined by commas). Every batch but the last is the
// shortest run of whole numbers that, with its comma, reaches 40 characters;
// where that run would reach the end of the sequence or be longer than 41
// characters, the batch ends one number earlier. Writes the index of the
// first number of each batch into `firsts` (at most kMaxBatches of them) and
// returns the count of batches, kMaxBatches + 1 when there would be more,
// or -1 when a number is too long for any batch. A sequence of at most 40
// characters is one batch; an empty one none.
int16_t PlanBatches(const int16_t* lengths, int16_t count, int16_t* firsts);

// Replaces settings.batches and settings.batchCount with the batches of a
// sequence text. Returns 1; returns 0, with batchCount 0, for a text that
// would need more than kMaxBatches batches or is longer than a sequence
// buffer holds.
int16_t SplitIntoBatches(BookletSettings& settings, const char* text);

// Returns 1 when the sequence of the record's page count, pass, blank page
// and pair order fits the sequence buffer and, when it is longer than 40
// characters, at most kMaxBatches batches. Composes nothing.
int16_t SequenceFits(const BookletSettings& settings);
