#include "sequence/delivery.h"

#include <cstring>

#include "host/document.h"
#include "sequence/batches.h"
#include "sequence/clipboard.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"

void PrepareSequence(const BookletSettings& settings, PreparedSequence* sequence) {
  memset(sequence, 0, sizeof *sequence);
  sequence->outcome = SequenceOutcome::Refused;
  // The buffers below hold only sequences that fit.
  if (!SequenceFits(settings)) return;
  ComposePageOrder(settings, sequence->text);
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

int16_t BuildSequence(BookletSettings& settings) {
  PreparedSequence sequence;
  PrepareSequence(settings, &sequence);
  switch (sequence.outcome) {
    case SequenceOutcome::Refused:
      return 0;
    case SequenceOutcome::Whole:
      settings.batchesPending = 0;
      return CopyTextToClipboard(sequence.text);
    case SequenceOutcome::Batched:
      break;
  }
  // The slots after the last batch keep what they held.
  memcpy(settings.batches, sequence.batches, sequence.batchCount * sizeof sequence.batches[0]);
  settings.batchCount = sequence.batchCount;
  CaptureFingerprint(&settings.fingerprint);
  settings.batchesPending = 1;
  settings.currentBatch = 0;
  return CopyTextToClipboard(settings.batches[0]);
}
