#include "host/document.h"

#include <cstdint>

#include "host/blank_pages.h"
#include "host/host_services.h"
#include "host/record_io.h"
#include "sequence/page_order.h"

int16_t CountRecords(uint32_t tag, uint32_t size) {
  int16_t count = 0;
  // Key 32767 is the last there is: going on past it would wrap to negative
  // keys and, on a host that has them all, never end.
  for (int32_t first = 1; first <= INT16_MAX; ++first) {
    RecordKey key = MakeKey(static_cast<int16_t>(first), 0);
    // Only existence is asked (no buffer), yet each call gets a fresh count.
    uint32_t byteCount = size;
    if (!HostTruth(HostLoadRecord(tag, &key, nullptr, &byteCount))) break;
    ++count;
  }
  return count;
}

int16_t CountPages() { return CountRecords(kPageRecordTag, kPageRecordSize); }

bool ItemHasFlags(int16_t itemId, int16_t mask) {
  uint8_t item[kItemRecordSize];
  RecordKey key = MakeKey(itemId, 0);
  // An item that cannot be loaded counts as not flagged, so a fingerprint
  // taken twice of an unchanged document gives the same count.
  if (!LoadRecordInto(kItemRecordTag, &key, item, sizeof item)) return false;
  return (ReadField(item, kItemFlagsOffset) & mask) != 0;
}

bool IsItemFlagged(int16_t itemId) { return ItemHasFlags(itemId, kItemFlaggedBit); }

int16_t CountListedItems(int16_t list, bool leaveOutFlagged) {
  int16_t count = 0;
  uint8_t entry[kItemListEntrySize];
  // As with counting records, the walk ends at the last index there is.
  for (int32_t index = 0; index <= INT16_MAX; ++index) {
    RecordKey key = MakeKey(list, static_cast<int16_t>(index));
    if (!LoadRecordInto(kItemListEntryTag, &key, entry, sizeof entry)) break;
    if (!leaveOutFlagged || !IsItemFlagged(ReadField(entry, kItemIdOffset))) ++count;
  }
  return count;
}

int16_t HasMarker() {
  uint8_t marker[kMarkerRecordSize];
  RecordKey key = MakeKey(kMarkerKey, 0);
  if (!LoadRecordInto(kMarkerRecordTag, &key, marker, sizeof marker)) return 0;
  return ReadField(marker, kMarkerValueOffset) == kMarkerPresent ? 1 : 0;
}

void CaptureFingerprint(DocumentFingerprint* fingerprint) {
  if (fingerprint == nullptr) return;
  fingerprint->countA = CountRecords(kCountedRecordATag, kCountedRecordASize);
  fingerprint->countB = CountRecords(kCountedRecordBTag, kCountedRecordBSize);
  fingerprint->pageCount = CountPages();
  fingerprint->itemCount = CountListedItems(0, true);
  fingerprint->hasMarker = HasMarker();
}

bool FingerprintMatches(const DocumentFingerprint* fingerprint) {
  if (fingerprint == nullptr) return false;
  // Each value costs the host a walk of its own, and this runs at every pick
  // of the menu item while batches are pending: nothing more is asked once
  // one value differs.
  if (CountRecords(kCountedRecordBTag, kCountedRecordBSize) != fingerprint->countB) return false;
  if (CountRecords(kCountedRecordATag, kCountedRecordASize) != fingerprint->countA) return false;
  if (CountPages() != fingerprint->pageCount) return false;
  if (CountListedItems(0, true) != fingerprint->itemCount) return false;
  if (HasMarker() != fingerprint->hasMarker) return false;
  return true;
}

void PrepareDocumentInfo(BookletSettings& settings) {
  settings.pageCount = CountPages();
  settings.blankPage = FindFirstBlankPage(settings);
  settings.needsBlank = NeedsBlankPage(settings.pageCount);
}
