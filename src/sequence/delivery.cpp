#include "sequence/delivery.h"

#include <cstring>

#include "host/document.h"
#include "sequence/batches.h"
#include "sequence/clipboard.h"

namespace {

// Puts `text` on the clipboard. Returns `delivered` when the clipboard took
// it, ClipboardRefused when it did not.
Delivery HandOut(const char* text, Delivery delivered) {
  return CopyTextToClipboard(text) ? delivered : Delivery::ClipboardRefused;
}

}  // namespace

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
