// Delivering the sequence of the user's confirmed choices.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

// Composes the sequence of the record's page count, pass, blank page and pair
// order and puts it on the clipboard: whole when it has at most 40
// characters (batchesPending 0), otherwise divided into batches, tied to the
// open document by its fingerprint, with the first batch on the clipboard
// (batchesPending 1, currentBatch 0). The record is brought up to date
// before the clipboard is written. Returns 1 when the clipboard took the
// text, 0 when it did not. A sequence that SequenceFits refuses is not built
// at all: the result is 0 and the record is left as it was; callers check
// first, to tell the user why.
int16_t BuildSequence(BookletSettings& settings);
