// The stored value that the scenario player writes and checks, as the
// stand-in side reads it: the record the plug-in keeps in the registry, 660
// bytes, each 16-bit field little-endian at its place. The plug-in states the
// same record in its own header; the two statements meet in the scenarios
// (`stored ...`, `expect stored ...`), so that a field that moves on either
// side fails there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace standin {

struct StoredRecord {
  int16_t passMode;
  int16_t blankPage;
  char batches[15][42];  // each batch's text and its NUL
  int16_t batchesPending;
  int16_t batchCount;
  int16_t currentBatch;
  int16_t pageCount;
  int16_t needsBlank;
  // The open document's item count, the counts of the two counted kinds, its
  // page count and whether it has the marker, as `stored fingerprint` lists
  // them.
  int16_t fingerprint[5];
  int16_t dialogX;
  int16_t dialogY;
  int16_t pairBackwards;
};
static_assert(sizeof(StoredRecord) == 660);

// The size of one batch's slot, and how many slots the record has.
constexpr size_t kStoredBatchSlot = sizeof(StoredRecord::batches[0]);
constexpr size_t kStoredBatches = std::extent_v<decltype(StoredRecord::batches)>;

// Where batch `number` (from 1) lies in the stored value.
constexpr size_t StoredBatchOffset(int64_t number) {
  return offsetof(StoredRecord, batches) + kStoredBatchSlot * static_cast<size_t>(number - 1);
}

// Where fingerprint value `index` (from 0) lies in the stored value.
constexpr size_t StoredFingerprintOffset(size_t index) {
  return offsetof(StoredRecord, fingerprint) + sizeof(StoredRecord::fingerprint[0]) * index;
}
constexpr size_t kStoredFingerprintValues = std::extent_v<decltype(StoredRecord::fingerprint)>;

}  // namespace standin
