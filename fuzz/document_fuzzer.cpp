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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "booklet_settings.h"
#include "host/blank_pages.h"
#include "host/document.h"
#include "host/host_services.h"
#include "standin_document.h"

namespace {

using standin::RecordId;

void Require(bool holds, const char* promise) {
  if (!holds) {
    fprintf(stderr, "broken: %s\n", promise);
    abort();
  }
}

constexpr uint32_t kTags[] = {
    kPageRecordTag,    kCountedRecordATag, kCountedRecordBTag, kItemRecordTag,
    kItemListEntryTag, kMarkerRecordTag,   kPageTextRecordTag, kPageGraphicRecordTag,
    0x534F5054,  // a kind the plug-in never asks for, between the others
};
constexpr int kTagCount = sizeof kTags / sizeof kTags[0];

// Keys near the ones the plug-in asks for, now and then any 16-bit value.
int16_t ConsumeKey(FuzzedDataProvider& data) {
  uint8_t byte = data.ConsumeIntegral<uint8_t>();
  if (byte >= 0xf0) return data.ConsumeIntegral<int16_t>();
  return static_cast<int16_t>(byte % 40 - 3);
}

int16_t Field(const std::vector<uint8_t>& bytes, int offset) {
  int16_t value = 0;
  if (bytes.size() >= static_cast<size_t>(offset) + 2) memcpy(&value, &bytes[offset], 2);
  return value;
}

// What the input has made of the host besides its records.
struct Faults {
  std::set<RecordId> loads;
  std::set<uint32_t> saves;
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
    } else if (step < 0xf8) {
      standin::FailSaves(tag);
      faults->saves.insert(tag);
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
  while (pages < INT16_MAX && Loads(faults, kPageRecordTag, static_cast<int16_t>(pages + 1))) {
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

// Checks an append after page `last` that succeeded against the document
// before it.
void CheckAppend(const standin::Records& before, const Faults& faults, int16_t last) {
  const int16_t added = static_cast<int16_t>(last + 1);
  standin::Records after = standin::AllRecords();
  std::vector<uint8_t> copy =
      AsLoaded(before.at(RecordId{kPageRecordTag, last, 0}), kPageRecordSize);
  int16_t content = kNoPageContent;
  int16_t flags = static_cast<int16_t>(Field(copy, kPageFlagsOffset) & ~1);
  memcpy(&copy[kPageContentOffset], &content, 2);
  memcpy(&copy[kPageFlagsOffset], &flags, 2);
  Require(after.at(RecordId{kPageRecordTag, added, 0}) == copy,
          "the new page is a copy of the last one that holds nothing");
  Require(standin::PagesChanged() == last, "the host hears which page the new one follows");

  bool walksWhole = faults.loads.empty();
  for (const auto& [id, bytes] : after) {
    if (id.tag == kPageRecordTag && id.first == added && id.second == 0) continue;
    auto old = before.find(id);
    Require(old != before.end(), "no record but the new page is added");
    if (old->second == bytes) continue;
    bool text = id.tag == kPageTextRecordTag;
    Require(text || id.tag == kPageGraphicRecordTag, "only ranges change");
    Require(faults.saves.count(id.tag) == 0, "a range that cannot be saved stays");
    size_t size = text ? kPageTextRecordSize : kPageGraphicRecordSize;
    int endOffset = text ? kPageTextEndOffset : kPageGraphicEndOffset;
    std::vector<uint8_t> clipped = AsLoaded(old->second, size);
    memcpy(&clipped[endOffset], &last, 2);
    Require(bytes == clipped, "a clipped range keeps every byte but its end");
  }
  for (const auto& [id, bytes] : before) {
    Require(after.count(id) != 0, "no record is lost");
  }
  // With every range walked and stored, nothing reaches the new page.
  if (walksWhole && faults.saves.empty() && last >= 1) {
    Require(IsPageBlank(added) == 1, "the appended page is blank");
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
  if (settings.blankPage != 0) Require(IsPageBlank(settings.blankPage), "the blank page is blank");
  settings.pageCount = untouched.pageCount;
  settings.blankPage = untouched.blankPage;
  settings.needsBlank = untouched.needsBlank;
  Require(memcmp(&settings, &untouched, sizeof settings) == 0, "only the document facts change");

  if (!Loads(faults, kPageRecordTag, probe)) {
    Require(IsPageBlank(probe) == 0, "a page that cannot be loaded is not blank");
  } else {
    IsPageBlank(probe);
  }
  BookletSettings shorter{};
  shorter.pageCount = static_cast<int16_t>(pages + scanned);
  int16_t found = FindFirstBlankPage(shorter);
  Require(found >= 0 && found <= (shorter.pageCount > 0 ? shorter.pageCount : 0),
          "the first blank page lies within the page count");

  standin::Records before = standin::AllRecords();
  if (AppendBlankPage(pages)) {
    CheckAppend(before, faults, pages);
    if (faults.loads.empty()) {
      Require(FingerprintMatches(&fingerprint) == 0, "a document with a page more differs");
    }
  } else {
    Require(standin::AllRecords() == before, "an append that fails changes nothing");
    Require(!standin::PagesChanged().has_value(), "the host hears of no append that failed");
  }
  return 0;
}
