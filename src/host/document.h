// Questions about the open document, asked anew of the host each time: how
// many pages and records it has, and the fingerprint that tells whether the
// document a batched sequence was made for is still the one open.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

// Returns the number of records of `tag` under keys {1, 0}, {2, 0}, ...
// before the first key that has none; records after a gap are not counted.
// `size` is the kind's record size. Asks the host once per key and once
// more for the missing one.
int16_t CountRecords(uint32_t tag, uint32_t size);

// Returns the number of pages: page records under keys 1, 2, ... without a
// gap.
int16_t CountPages();

// Returns true when the item record `itemId` has a bit of `mask` set in its
// flags; false otherwise, and false when the item record cannot be loaded.
bool ItemHasFlags(int16_t itemId, int16_t mask);

// Returns true when the item `itemId` is flagged (flag bit 4).
bool IsItemFlagged(int16_t itemId);

// Returns the number of entries of item list `list` under indexes 0, 1, ...
// up to the first missing index. With `leaveOutFlagged`, entries that refer
// to a flagged item are not counted.
int16_t CountListedItems(int16_t list, bool leaveOutFlagged);

// Returns 1 when the document's marker record exists and holds -8, else 0:
// a count of the fingerprint, which the record stores.
int16_t HasMarker();

// Fills `fingerprint` with the open document's five values. A null
// fingerprint is ignored and the host is not asked.
void CaptureFingerprint(DocumentFingerprint* fingerprint);

// Returns true when the open document gives the same five values as
// `fingerprint`; false at the first one that differs (the rest are not
// asked of the host), and false for a null fingerprint.
bool FingerprintMatches(const DocumentFingerprint* fingerprint);

// Refreshes the document facts of `settings` before the main dialog opens:
// pageCount, blankPage (the first blank page, 0 when none; the user's
// earlier choice is replaced) and needsBlank (1 when pageCount is not a
// multiple of 4). No other field changes.
void PrepareDocumentInfo(BookletSettings& settings);
