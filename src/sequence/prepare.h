// Preparing the sequence of the user's confirmed choices.
//
// PrepareSequence decides what the user is handed: nothing, the whole
// sequence, or its batches. It is the one place that does so; the plug-in
// delivers what it decides (BuildSequence, sequence/delivery.h), and the
// `booklet order` command prints it. Platform-free: no Win32 here.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

// What the choices in a record come to.
enum class SequenceOutcome {
  Refused,  // too long for the record's batches: nothing is handed out
  Whole,    // at most 40 characters: handed out whole
  Batched,  // longer: handed out batch by batch
};

// A sequence ready to be handed out.
struct PreparedSequence {
  SequenceOutcome outcome;
  // The whole sequence, also when it is batched; empty when refused.
  char text[kSequenceBufferSize];
  // When batched, the batches exactly as the record stores them: each used
  // slot cleared and holding one batch. Otherwise batchCount is 0.
  char batches[kMaxBatches][kBatchSlotSize];
  int16_t batchCount;
};

// Composes the sequence of the record's page count, pass, blank page and
// pair order, reverses its pairs when they go backwards, and decides how it
// is handed out: refused when SequenceFits refuses it, whole when it has at
// most 40 characters, otherwise cut into batches. Fills every field of
// `sequence`; reads the record and touches nothing else: neither the
// record, the clipboard nor the host.
void PrepareSequence(const BookletSettings& settings, PreparedSequence* sequence);
