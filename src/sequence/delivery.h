// Delivering the sequence of the user's confirmed choices: what
// PrepareSequence (sequence/prepare.h) decides, put on the clipboard and
// into the record.
#pragma once

#include <cstdint>

#include "booklet_settings.h"
#include "sequence/prepare.h"

// What delivering the sequence of the user's confirmed choices came to.
enum class Delivery {
  Refused,           // too long for the record's batches: nothing handed out, nothing stored
  Whole,             // the whole sequence is on the clipboard (batchesPending 0)
  Batched,           // stored as batches, the first on the clipboard (batchesPending 1)
  ClipboardRefused,  // stored as for Whole or Batched, but the clipboard did not take the text
};

// Delivers the prepared sequence of the record's choices: a whole one goes
// to the clipboard (batchesPending 0); a batched one is stored in the
// record's batches by SplitIntoBatches, tied to the open document by its
// fingerprint, with the first batch on the clipboard (batchesPending 1,
// currentBatch 0). The record is brought up to date before the clipboard is
// written, so a text that the clipboard refuses still leaves a batched
// sequence pending. A refused sequence is not delivered at all: the record
// and the clipboard are left as they were. Returns what happened.
Delivery BuildSequence(BookletSettings& settings);
