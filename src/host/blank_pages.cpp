#include "host/blank_pages.h"

#include <cstdint>

#include "host/host_services.h"
#include "host/record_io.h"

namespace {

// A kind of page-attached range record and where its fields are.
struct RangeKind {
  uint32_t tag;
  uint32_t size;
  int startOffset;
  int endOffset;
  // A record of the kind with `hiddenBit` set in its byte at `flagOffset`
  // reaches no page. A hiddenBit of 0: the kind has no hidden flag.
  int flagOffset = 0;
  uint8_t hiddenBit = 0;
};

constexpr RangeKind kTextRanges = {.tag = kPageTextRecordTag,
                                   .size = kPageTextRecordSize,
                                   .startOffset = kPageTextStartOffset,
                                   .endOffset = kPageTextEndOffset,
                                   .flagOffset = kPageTextFlagOffset,
                                   .hiddenBit = kPageTextHiddenBit};
constexpr RangeKind kGraphicRanges = {.tag = kPageGraphicRecordTag,
                                      .size = kPageGraphicRecordSize,
                                      .startOffset = kPageGraphicStartOffset,
                                      .endOffset = kPageGraphicEndOffset};

// Room for the larger of the two kinds.
constexpr uint32_t kRangeBufferSize =
    kPageTextRecordSize > kPageGraphicRecordSize ? kPageTextRecordSize : kPageGraphicRecordSize;

// The last page number there is; no page can be appended after it.
constexpr int16_t kLastPageNumber = INT16_MAX;

// Returns true when the range record of `kind` reaches page `page`.
bool Reaches(const RangeKind& kind, const uint8_t* record, int16_t page) {
  if (kind.hiddenBit != 0 && (record[kind.flagOffset] & kind.hiddenBit) != 0) return false;
  int16_t start = ReadField(record, kind.startOffset);
  int16_t end = ReadField(record, kind.endOffset);
  return start <= page && (end >= page || end == 0);
}

// Hands every record of `kind` that the host has, in the host's key order
// starting at key {0, 0}, to `visit` with the key it was loaded under, until
// `visit` returns false. `visit` may save the record under its key.
template <typename Visit>
void WalkRanges(const RangeKind& kind, Visit visit) {
  uint8_t record[kRangeBufferSize];
  RecordKey key = MakeKey(0, 0);
  bool held = LoadRecordInto(kind.tag, &key, record, kind.size);
  if (!held) held = LoadNextRecordInto(kind.tag, &key, record, kind.size);
  while (held) {
    if (!visit(record, &key)) return;
    held = LoadNextRecordInto(kind.tag, &key, record, kind.size);
  }
}

// Returns true when a range record of `kind` reaches page `page`; the walk
// stops at the first one that does.
bool AnyRangeReaches(const RangeKind& kind, int16_t page) {
  bool reached = false;
  WalkRanges(kind, [&](const uint8_t* record, RecordKey*) {
    reached = Reaches(kind, record, page);
    return !reached;
  });
  return reached;
}

// Ends at page `last` every range record of `kind` that reaches page
// last + 1.
void ClipRanges(const RangeKind& kind, int16_t last) {
  const int16_t added = static_cast<int16_t>(last + 1);
  WalkRanges(kind, [&](uint8_t* record, RecordKey* key) {
    if (Reaches(kind, record, added)) {
      WriteField(record, kind.endOffset, last);
      // A range that cannot be stored keeps reaching the new page; the page
      // itself is already there, so the append goes on regardless.
      HostSaveRecord(kind.tag, key, record, kind.size);
    }
    return true;
  });
}

}  // namespace

bool IsPageBlank(int16_t page) {
  uint8_t record[kPageRecordSize];
  RecordKey key = MakeKey(page, 0);
  if (!LoadRecordInto(kPageRecordTag, &key, record, sizeof record)) return false;
  if (ReadField(record, kPageContentOffset) != kNoPageContent) return false;
  if (AnyRangeReaches(kTextRanges, page)) return false;
  if (AnyRangeReaches(kGraphicRanges, page)) return false;
  return true;
}

int16_t FindFirstBlankPage(const BookletSettings& settings) {
  for (int32_t page = 1; page <= settings.pageCount; ++page) {
    if (IsPageBlank(static_cast<int16_t>(page))) return static_cast<int16_t>(page);
  }
  return 0;
}

bool AppendBlankPage(int16_t last) {
  if (last == kLastPageNumber) return false;
  const int16_t added = static_cast<int16_t>(last + 1);

  uint8_t page[kPageRecordSize];
  RecordKey key = MakeKey(last, 0);
  if (!LoadRecordInto(kPageRecordTag, &key, page, sizeof page)) return false;
  // The copy keeps everything else of the last page (its size, margins and
  // the like), so the new page looks like its neighbour but holds nothing.
  WriteField(page, kPageContentOffset, kNoPageContent);
  WriteField(page, kPageFlagsOffset,
             static_cast<int16_t>(ReadField(page, kPageFlagsOffset) & ~kPageFlagClearedOnAppend));
  RecordKey addedKey = MakeKey(added, 0);
  if (!HostTruth(HostSaveRecord(kPageRecordTag, &addedKey, page, sizeof page))) return false;

  ClipRanges(kTextRanges, last);
  ClipRanges(kGraphicRanges, last);
  HostPagesChanged(static_cast<uint32_t>(static_cast<uint16_t>(last)), kPagesChangedSecondArgument);
  return true;
}
