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

constexpr int kSequenceBufferSize = 1000;                    // a composed sequence with its NUL
constexpr int kMaxSequenceLength = kSequenceBufferSize - 2;  // room for a comma and the NUL
constexpr int kBatchSlotSize = 42;
constexpr int kMaxBatchLength = kBatchSlotSize - 1;
constexpr int kMaxBatches = 15;
constexpr int kLongestWholeSequence = 40;  // longer sequences are handed out in batches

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
