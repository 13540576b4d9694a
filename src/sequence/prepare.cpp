#include "sequence/prepare.h"

#include <cstring>

#include "sequence/batches.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"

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
