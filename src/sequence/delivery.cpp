#include "sequence/delivery.h"

#include <cstring>

#include "host/document.h"
#include "sequence/batches.h"
#include "sequence/clipboard.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"

namespace {

// Puts `text` on the clipboard. Returns `delivered` when the clipboard took
// it, ClipboardRefused when it did not.
Delivery HandOut(const char* text, Delivery delivered) {
  return CopyTextToClipboard(text) ? delivered : Delivery::ClipboardRefused;
}

}  // namespace

void PrepareSequence(const BookletSettings& settings, PreparedSequence* sequence) {
  memset(sequence, 0, sizeof *sequence);
  sequence->outcome = SequenceOutcome::Refused;
  // The buffers below hold only sequences that fit.
  if (!SequenceFits(settings)) return;
  ComposePageOrder(settings, sequence->text);
  // Pairs backwards are the composed text with its pairs reversed: what the
  // user is handed is the composed sequence itself, each side's two numbers
  // moved whole. SequenceFits, above, walks the sides backwards instead
  // (batches.cpp says why); tests/plugin/sequence/delivery_sweep_test.cpp
  // holds the two equal for every page count.
  if (settings.pairBackwards != 0) ReversePairs(sequence->text);
  if (strlen(sequence->text) <= static_cast<size_t>(kLongestWholeSequence)) {
    sequence->outcome = SequenceOutcome::Whole;
    return;
  }
  if (!CutIntoBatches(sequence->text, settings.passMode, sequence->batches,
                      &sequence->batchCount)) {
    // A sequence that fits always cuts; should it not, nothing goes out.
    sequence->text[0] = '\0';
    return;
  }
  sequence->outcome = SequenceOutcome::Batched;
}

Delivery BuildSequence(BookletSettings& settings) {
  PreparedSequence sequence;
  PrepareSequence(settings, &sequence);
  switch (sequence.outcome) {
    case SequenceOutcome::Refused:
      return Delivery::Refused;
    case SequenceOutcome::Whole:
      // The batches of an earlier sequence stay, no longer pending.
      settings.batchesPending = 0;
      return HandOut(sequence.text, Delivery::Whole);
    case SequenceOutcome::Batched:
      break;
  }
  // The record's own operation cuts the text that was prepared, in the same
  // pass, so it gives the same batches; the slots after the last one keep
  // what they held. Should it not cut, nothing goes out.
  if (!SplitIntoBatches(settings, sequence.text)) return Delivery::Refused;
  CaptureFingerprint(&settings.fingerprint);
  settings.batchesPending = 1;
  settings.currentBatch = 0;
  return HandOut(settings.batches[0], Delivery::Batched);
}
