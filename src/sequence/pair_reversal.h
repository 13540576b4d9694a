// "Pair backwards": the sides of a sequence in the opposite order.
//
// The delivery applies this to the composed text. The check whether a
// sequence fits (SequenceFits) gets the same order by walking the sides
// backwards, without a text; sequence/batches.cpp says why it cannot use
// this, and tests/plugin/sequence/delivery_sweep_test.cpp holds the two
// equal.
#pragma once

#include <cstdint>

// Rewrites a sequence text in place with its pairs of numbers in reverse
// order; the two numbers of a pair keep their order, and a lone number left
// at the end of an odd count comes first. The length never changes. A text
// longer than a sequence buffer can hold (998 characters) is left as it is.
void ReversePairs(char* text);

// Inserts the first `count` characters of `source` in front of the text in
// `destination`, a buffer of kSequenceBufferSize bytes. A count of 0 or less
// leaves the destination unchanged, and so does a result that would not fit
// the buffer. A count beyond the source's length takes the whole source.
void PrependText(char* destination, const char* source, int16_t count);
