#include "sequence/delivery.h"

#include <cstring>

#include "host/document.h"
#include "sequence/batches.h"
#include "sequence/clipboard.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"

int16_t BuildSequence(BookletSettings& settings) {
  // The buffers below hold only sequences that fit.
  if (!SequenceFits(settings)) return 0;
  char text[kSequenceBufferSize];
  ComposePageOrder(settings, text);
  if (settings.pairBackwards != 0) ReversePairs(text);
  if (strlen(text) <= static_cast<size_t>(kLongestWholeSequence)) {
    settings.batchesPending = 0;
    return CopyTextToClipboard(text);
  }
  SplitIntoBatches(settings, text);
  CaptureFingerprint(&settings.fingerprint);
  settings.batchesPending = 1;
  settings.currentBatch = 0;
  return CopyTextToClipboard(settings.batches[0]);
}
