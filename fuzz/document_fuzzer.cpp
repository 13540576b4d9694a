// The document queries, the blank test and the append on an arbitrary open
// document: records of every kind under any key and of any size, loads that
// fail, saves that fail, and a host that reports a record's own size back
// through the byte count. Each run checks what the plug-in promises about
// such a document: the page count stops at the first page it cannot load;
// a fingerprint matches the unchanged document it was taken of; the first
// blank page is blank; an append either changes nothing or adds a blank
// copy of the last page and ends exactly the ranges that reached it.
//
// The input is a list of steps; the first byte of each says what it adds.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "booklet_settings.h"
#include "host/blank_pages.h"
#include "host/document.h"
#include "standin_document.h"

namespace {

using standin::CountedRecordA;
using standin::CountedRecordB;
using standin::ItemListEntry;
using standin::ItemRecord;
using standin::MarkerRecord;
using standin::PageGraphicRecord;
using standin::PageRecord;
using standin::PageTextRecord;
using standin::RecordId;

void Require(bool holds, const char* promise) {
  if (!holds) {
    fprintf(stderr, "broken: %s\n", promise);
    abort();
  }
}

constexpr uint32_t kTags[] = {
    PageRecord::kTag,    CountedRecordA::kTag, CountedRecordB::kTag, ItemRecord::kTag,
    ItemListEntry::kTag, MarkerRecord::kTag,   PageTextRecord::kTag, PageGraphicRecord::kTag,
    0x534F5054,  // a kind the plug-in never asks for, between the others
};
constexpr int kTagCount = sizeof kTags / sizeof kTags[0];

// Keys near the ones the plug-in asks for, now and then any 16-bit value.
int16_t ConsumeKey(FuzzedDataProvider& data) {
  uint8_t byte = data.ConsumeIntegral<uint8_t>();
  if (byte >= 0xf0) return data.ConsumeIntegral<int16_t>();
  return static_cast<int16_t>(byte % 40 - 3);
}

// What the input has made of the host besides its records.
struct Faults {
  std::set<RecordId> loads;
  std::set<uint32_t> saves;        // every save of the kind fails
  std::set<RecordId> recordSaves;  // saves of that one record fail
  bool raisesCounts = false;
};

void BuildDocument(FuzzedDataProvider& data, Faults* faults) {
  while (data.remaining_bytes() > 0) {
    uint8_t step = data.ConsumeIntegral<uint8_t>();
    uint32_t tag = kTags[data.ConsumeIntegralInRange<int>(0, kTagCount - 1)];
    if (step < 0xe0) {
      int16_t first = ConsumeKey(data);
      int16_t second = step < 0xc0 ? 0 : ConsumeKey(data);
      size_t size = data.ConsumeIntegralInRange<size_t>(0, 48);
      std::vector<uint8_t> bytes = data.ConsumeBytes<uint8_t>(size);
      standin::PutRecord(RecordId{tag, first, second}, bytes);
    } else if (step < 0xf0) {
      int16_t first = ConsumeKey(data);
      int16_t second = step < 0xe8 ? 0 : ConsumeKey(data);
      standin::FailLoad(tag, first, second);
      faults->loads.insert(RecordId{tag, first, second});
    } else if (step < 0xf4) {
      standin::FailSaves(tag);
      faults->saves.insert(tag);
    } else if (step < 0xf8) {
      int16_t first = ConsumeKey(data);
      standin::FailSave(tag, first, 0);
      faults->recordSaves.insert(RecordId{tag, first, 0});
    } else {
      faults->raisesCounts = !faults->raisesCounts;
      standin::ReportStoredSizes(faults->raisesCounts);
    }
  }
}

bool Loads(const Faults& faults, uint32_t tag, int16_t first) {
  RecordId id{tag, first, 0};
  return standin::GetRecord(id).has_value() && faults.loads.count(id) == 0;
}

// The pages 1, 2, ... that the host can load without a gap.
int16_t LoadablePages(const Faults& faults) {
  int16_t pages = 0;
  while (pages < INT16_MAX && Loads(faults, PageRecord::kTag, static_cast<int16_t>(pages + 1))) {
    ++pages;
  }
  return pages;
}

// The bytes of a record as the plug-in sees them in a buffer of `size`.
std::vector<uint8_t> AsLoaded(const std::vector<uint8_t>& bytes, size_t size) {
  std::vector<uint8_t> loaded(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
  loaded.resize(size, 0);
  return loaded;
}

// A kind of range record: its tag, its size and where its end is.
struct RangeKind {
  uint32_t tag;
  size_t size;
  int startOffset;
  int endOffset;
  bool hideable;  // a flag bit 0x80 at PageTextRecord::kFlagOffset leaves it out
};
const RangeKind kRangeKinds[] = {
    {PageTextRecord::kTag, PageTextRecord::kSize, PageTextRecord::kStartOffset,
     PageTextRecord::kEndOffset, true},
    {PageGraphicRecord::kTag, PageGraphicRecord::kSize, PageGraphicRecord::kStartOffset,
     PageGraphicRecord::kEndOffset, false},
};

// The records of a kind that a walk visits, in order: the one under {0, 0}
// when it loads, then each one after it up to the first that cannot be
// loaded (the host then answers that none follows).
std::vector<RecordId> Walked(const standin::Records& records, const Faults& faults, uint32_t tag) {
  std::vector<RecordId> walked;
  for (auto it = records.lower_bound(RecordId{tag, 0, 0});
       it != records.end() && it->first.tag == tag; ++it) {
    bool fails = faults.loads.count(it->first) != 0;
    if (it->first == RecordId{tag, 0, 0}) {
      if (!fails) walked.push_back(it->first);
      continue;
    }
    if (fails) break;
    walked.push_back(it->first);
  }
  return walked;
}

// Whether a range record, as the plug-in loads it, reaches page `page`.
bool Reaches(const RangeKind& kind, const std::vector<uint8_t>& stored, int16_t page) {
  std::vector<uint8_t> record = AsLoaded(stored, kind.size);
  if (kind.hideable && (record[PageTextRecord::kFlagOffset] & PageTextRecord::kHiddenBit) != 0)
    return false;
  int16_t start = standin::RecordField(record, kind.startOffset);
  int16_t end = standin::RecordField(record, kind.endOffset);
  return start <= page && (end >= page || end == 0);
}

// Whether page `page` is blank as far as the host lets the plug-in see.
bool SeenBlank(const standin::Records& records, const Faults& faults, int16_t page) {
  RecordId id{PageRecord::kTag, page, 0};
  if (records.count(id) == 0 || faults.loads.count(id) != 0) return false;
  if (standin::RecordField(AsLoaded(records.at(id), PageRecord::kSize),
                           PageRecord::kContentOffset) != PageRecord::kNoContent) {
    return false;
  }
  for (const RangeKind& kind : kRangeKinds) {
    for (const RecordId& range : Walked(records, faults, kind.tag)) {
      if (Reaches(kind, records.at(range), page)) return false;
    }
  }
  return true;
}

// Checks an append after page `last` that succeeded against the document
// before it: the new page, and every range the walks visit clipped unless
// its kind cannot be saved; nothing else changed.
void CheckAppend(const standin::Records& before, const Faults& faults, int16_t last) {
  const int16_t added = static_cast<int16_t>(last + 1);
  standin::Records expected = before;
  std::vector<uint8_t> copy =
      AsLoaded(before.at(RecordId{PageRecord::kTag, last, 0}), PageRecord::kSize);
  int16_t flags = static_cast<int16_t>(standin::RecordField(copy, PageRecord::kFlagsOffset) &
                                       ~PageRecord::kClearedOnAppendBit);
  standin::SetRecordField(copy, PageRecord::kContentOffset, PageRecord::kNoContent);
  standin::SetRecordField(copy, PageRecord::kFlagsOffset, flags);
  expected[RecordId{PageRecord::kTag, added, 0}] = copy;
  for (const RangeKind& kind : kRangeKinds) {
    if (faults.saves.count(kind.tag) != 0) continue;
    for (const RecordId& range : Walked(before, faults, kind.tag)) {
      if (!Reaches(kind, before.at(range), added) || faults.recordSaves.count(range) != 0) continue;
      std::vector<uint8_t> clipped = AsLoaded(before.at(range), kind.size);
      standin::SetRecordField(clipped, kind.endOffset, last);
      expected[range] = clipped;
    }
  }
  Require(standin::AllRecords() == expected,
          "the append adds a blank copy of the last page and ends the ranges that reach it");
  Require(standin::PagesChanged() == last, "the host hears which page the new one follows");
  Require(IsPageBlank(added) == (SeenBlank(expected, faults, added) ? 1 : 0),
          "the new page is blank unless a range still reaches it");
  if (last >= 1 && faults.saves.empty() && faults.recordSaves.empty() && faults.loads.empty()) {
    Require(IsPageBlank(added) == 1, "with every range walked and stored, the new page is blank");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  FuzzedDataProvider data(input, size);
  standin::ResetHost();
  int16_t probe = ConsumeKey(data);
  int16_t scanned = data.ConsumeIntegralInRange<int16_t>(-3, 3);
  Faults faults;
  BuildDocument(data, &faults);

  int16_t pages = CountPages();
  Require(pages == LoadablePages(faults), "pages count up to the first one that cannot be loaded");

  DocumentFingerprint fingerprint;
  memset(&fingerprint, 0x5a, sizeof fingerprint);
  CaptureFingerprint(&fingerprint);
  Require(fingerprint.pageCount == pages, "the fingerprint holds the page count");
  Require(FingerprintMatches(&fingerprint) == 1, "the unchanged document matches");

  BookletSettings settings;
  memset(&settings, 0x5a, sizeof settings);
  const BookletSettings untouched = settings;
  PrepareDocumentInfo(settings);
  Require(settings.pageCount == pages, "the document facts hold the page count");
  Require(settings.needsBlank == (pages % 4 != 0 ? 1 : 0), "a blank page is needed off a sheet");
  Require(settings.blankPage >= 0 && settings.blankPage <= pages, "the blank page is a page");
  standin::Records records = standin::AllRecords();
  int16_t firstBlank = 0;
  for (int16_t page = 1; page <= pages && firstBlank == 0; ++page) {
    if (SeenBlank(records, faults, page)) firstBlank = page;
  }
  Require(settings.blankPage == firstBlank, "the first blank page is found");
  settings.pageCount = untouched.pageCount;
  settings.blankPage = untouched.blankPage;
  settings.needsBlank = untouched.needsBlank;
  Require(memcmp(&settings, &untouched, sizeof settings) == 0, "only the document facts change");

  Require(IsPageBlank(probe) == (SeenBlank(records, faults, probe) ? 1 : 0),
          "a page is blank when it holds nothing and no range the walks see reaches it");
  BookletSettings shorter{};
  shorter.pageCount = static_cast<int16_t>(pages + scanned);
  int16_t found = FindFirstBlankPage(shorter);
  Require(found >= 0 && found <= (shorter.pageCount > 0 ? shorter.pageCount : 0),
          "the first blank page lies within the page count");

  if (AppendBlankPage(pages)) {
    CheckAppend(records, faults, pages);
    if (faults.loads.empty()) {
      Require(FingerprintMatches(&fingerprint) == 0, "a document with a page more differs");
    }
  } else {
    Require(standin::AllRecords() == records, "an append that fails changes nothing");
    Require(!standin::PagesChanged().has_value(), "the host hears of no append that failed");
  }
  return 0;
}
