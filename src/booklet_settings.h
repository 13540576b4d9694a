// The one record that the plug-in remembers: the user's choices, the main
// dialog's position, facts about the open document and the state of a long
// sequence that is handed out batch by batch. The record is also the stored
// format of the registry value, so its layout is fixed byte for byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

enum PassMode : int16_t {
  DuplexFirstPass = 0,
  DuplexSecondPass = 1,
  SinglePass = 2,
};

// Five counts that identify the open document's layout; compared while
// batches are pending to tell whether the same document is still open.
struct DocumentFingerprint {
  int16_t itemCount;
  int16_t countA;
  int16_t countB;
  int16_t pageCount;
  int16_t hasMarker;
};

// The working buffer of one composed sequence, with its NUL. It holds more
// than any sequence that can be handed out (15 full batches and their
// commas, 629 characters); a longer one is refused before it is composed.
constexpr int kSequenceBufferSize = 1000;
// Reversing the pairs builds its result with a comma after the last pair,
// so a sequence leaves room for that comma and the NUL.
constexpr int kMaxSequenceLength = kSequenceBufferSize - 2;
// A batch is kept in a slot of the record, and the record is the stored
// value: the slot's width and the number of slots are fixed by its layout
// (660 bytes, below). A slot holds its batch and the NUL.
constexpr int kBatchSlotSize = 42;
constexpr int kMaxBatchLength = kBatchSlotSize - 1;
constexpr int kMaxBatches = 15;
// A sequence up to this long is handed out whole; a longer one in batches.
// The line lies where the plug-in has always drawn it, and the user sees
// it: up to 40 characters the sequence goes to the clipboard with the
// "Sequence created" message, from 41 on with the batch message. It is not
// the width of a batch: a batch fills its slot (kMaxBatchLength, one
// character more), which the Print dialog's 'Page Ranges' field takes as
// well, so a sequence of 41 characters is handed out as one batch.
constexpr int kLongestWholeSequence = 40;

static_assert(kMaxBatches * (kMaxBatchLength + 1) - 1 <= kMaxSequenceLength,
              "a sequence buffer holds every sequence that the batches can");

struct BookletSettings {
  int16_t passMode;
  int16_t blankPage;  // printed for every missing page; 0 = none chosen
  char batches[kMaxBatches][kBatchSlotSize];
  int16_t batchesPending;
  int16_t batchCount;
  int16_t currentBatch;  // zero-based index of the batch handed out last
  int16_t pageCount;
  int16_t needsBlank;
  DocumentFingerprint fingerprint;
  int16_t dialogX;  // -32768 in either coordinate: no position stored
  int16_t dialogY;
  int16_t pairBackwards;
};

constexpr int kSettingsSize = 660;
constexpr int16_t kNoDialogPosition = -32768;

static_assert(sizeof(DocumentFingerprint) == 10);
static_assert(sizeof(BookletSettings) == kSettingsSize);
static_assert(offsetof(BookletSettings, passMode) == 0);
static_assert(offsetof(BookletSettings, blankPage) == 2);
static_assert(offsetof(BookletSettings, batches) == 4);
static_assert(offsetof(BookletSettings, batchesPending) == 634);
static_assert(offsetof(BookletSettings, batchCount) == 636);
static_assert(offsetof(BookletSettings, currentBatch) == 638);
static_assert(offsetof(BookletSettings, pageCount) == 640);
static_assert(offsetof(BookletSettings, needsBlank) == 642);
static_assert(offsetof(BookletSettings, fingerprint) == 644);
static_assert(offsetof(BookletSettings, dialogX) == 654);
static_assert(offsetof(BookletSettings, dialogY) == 656);
static_assert(offsetof(BookletSettings, pairBackwards) == 658);
static_assert(offsetof(DocumentFingerprint, itemCount) == 0);
static_assert(offsetof(DocumentFingerprint, countA) == 2);
static_assert(offsetof(DocumentFingerprint, countB) == 4);
static_assert(offsetof(DocumentFingerprint, pageCount) == 6);
static_assert(offsetof(DocumentFingerprint, hasMarker) == 8);
// The stored value is little-endian; both builds run on x86.
static_assert(std::endian::native == std::endian::little);
