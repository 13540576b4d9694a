// Questions asked of the open document: record and page counts, the item
// list, the marker, the fingerprint, and the document facts prepared for the
// main dialog. Every test starts from an empty stand-in document.
#include "host/document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "booklet_settings.h"
#include "standin_document.h"
#include "standin_fixture.h"

namespace {

using standin::CountedRecordA;
using standin::CountedRecordB;
using standin::HostService;
using standin::ItemListEntry;
using standin::ItemRecord;
using standin::MarkerRecord;
using standin::PageRecord;
using standin::RecordId;

using HostDocument = FreshStandins;

// Stores a zero-filled counted-a record of full size under key {first, 0}, replacing any record
// there; tests use it to leave gaps or to put keys outside the unbroken run that SetCountedA
// builds.
void PutCountedA(int16_t first) {
  standin::PutRecord(RecordId{CountedRecordA::kTag, first, 0},
                     std::vector<uint8_t>(CountedRecordA::kSize, 0));
}

// Gives item `id` exactly these flags.
void SetItemFlags(int16_t id, int16_t flags) {
  // The item must already exist, since the loaded record is dereferenced unchecked; only the flag
  // bytes are overwritten (in host byte order via memcpy), so every other byte of the item stays
  // as it was.
  RecordId record{ItemRecord::kTag, id, 0};
  std::vector<uint8_t> bytes = *standin::GetRecord(record);
  memcpy(bytes.data() + ItemRecord::kFlagsOffset, &flags, sizeof flags);
  standin::PutRecord(record, bytes);
}

// Three counted-a, two counted-b, five pages, three listed items of which
// the second is flagged, and the marker: fingerprint {2, 3, 2, 5, 1}.
void BuildFingerprintedDocument() {
  // Three items with one flagged give itemCount 2, which is why the fingerprint's first value is 2
  // and not 3.
  standin::SetCountedA(3);
  standin::SetCountedB(2);
  standin::SetPages(5);
  standin::AddItem();
  standin::AddItem(true);
  standin::AddItem();
  standin::SetMarker(MarkerRecord::kPresent);
}

// The tags the host was asked about, in order, each run of calls on one tag
// given once.
std::vector<uint32_t> TagsAsked() {
  // Collapsing runs keeps the order readable: calls on A, A, A, B, A give {A, B, A}, so a tag
  // asked again after another tag shows again, as the list entries and their items do.
  std::vector<uint32_t> tags;
  for (const standin::LoggedCall& call : standin::CallLog()) {
    if (tags.empty() || tags.back() != call.tag) tags.push_back(call.tag);
  }
  return tags;
}

// Counting starts at key 1 and stops at the first key that has no record: keys {1, 2, 4} count 2,
// and keys {2, 3} count 0 because key 1 is already missing.
TEST_F(HostDocument, CountingStopsAtTheFirstMissingKey) {
  struct Case {
    const char* name;
    std::vector<int16_t> keys;  // counted-a records under {key, 0}
    int16_t count;
  };
  const Case cases[] = {
      // name                              keys             count
      {"keys 1 to 5", {1, 2, 3, 4, 5}, 5},
      {"a gap after 2", {1, 2, 4}, 2},
      {"no records", {}, 0},
      {"no record under key 1", {2, 3}, 0},
      {"keys below 1 are not counted", {-1, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    for (int16_t key : c.keys) PutCountedA(key);
    // For keys {1, 2, 4}: loads of 1 and 2 succeed and the load of 3 fails, giving 3 calls for a
    // count of 2.
    EXPECT_EQ(CountRecords(CountedRecordA::kTag, CountedRecordA::kSize), c.count);
    // One question per key that exists, and one for the key that does not.
    EXPECT_EQ(standin::TotalHostCalls(), c.count + 1);
  }
}

TEST_F(HostDocument, CountsPagesAndBothCountedKinds) {
  standin::SetPages(7);
  standin::SetCountedA(4);
  standin::SetCountedB(9);
  EXPECT_EQ(CountPages(), 7);
  EXPECT_EQ(CountRecords(CountedRecordA::kTag, CountedRecordA::kSize), 4);
  EXPECT_EQ(CountRecords(CountedRecordB::kTag, CountedRecordB::kSize), 9);
}

TEST_F(HostDocument, CountingEndsAtTheLastKeyThereIs) {
  // Keys 1..32767 and then, past the wrap, -32768: a count that went on
  // past 32767 would reach the negative key and count it too.
  standin::SetCountedA(INT16_MAX);
  PutCountedA(INT16_MIN);
  EXPECT_EQ(CountRecords(CountedRecordA::kTag, CountedRecordA::kSize), INT16_MAX);
  // Exactly INT16_MAX loads: unlike the count-plus-one rule above, no key is probed after 32767,
  // so the walk never wraps to -32768.
  EXPECT_EQ(standin::HostCalls(HostService::kLoadRecord), INT16_MAX);
}

// The list is the entries under {list, 0}, {list, 1}, and so on, ending at the first missing
// index; each entry's item is looked up to see whether it is flagged.
TEST_F(HostDocument, ListedItemsLeaveOutFlaggedOnes) {
  using standin::AddItem;
  struct Case {
    const char* name;
    std::function<void()> build;
    int16_t leavingOut;  // CountListedItems(0, 1)
    int16_t all;         // CountListedItems(0, 0)
  };
  const Case cases[] = {
      {"three entries, the second flagged",
       [] {
         AddItem();
         AddItem(true);
         AddItem();
       },
       2, 3},
      {"no entries", [] {}, 0, 0},
      {"entries under 1 and 2 but none under 0",
       [] {
         AddItem();
         AddItem(true);
         AddItem();
         standin::RemoveRecord(RecordId{ItemListEntry::kTag, 0, 0});
       },
       0, 0},
      {"a gap after index 0",
       [] {
         AddItem();
         AddItem();
         AddItem();
         standin::RemoveRecord(RecordId{ItemListEntry::kTag, 0, 1});
       },
       1, 1},
      {"an entry whose item record is missing counts as not flagged",
       [] {
         AddItem(true);
         AddItem();
         standin::RemoveRecord(RecordId{ItemRecord::kTag, 1, 0});
       },
       2, 2},
      {"every flag bit but 4 set is not flagged",
       [] {
         AddItem();
         SetItemFlags(1, static_cast<int16_t>(~ItemRecord::kFlaggedBit));
       },
       1, 1},
      {"entries of list 1 are not in list 0",
       [] {
         AddItem();
         standin::PutRecord(RecordId{ItemListEntry::kTag, 1, 0},
                            *standin::GetRecord(RecordId{ItemListEntry::kTag, 0, 0}));
         standin::PutRecord(RecordId{ItemListEntry::kTag, 1, 1},
                            *standin::GetRecord(RecordId{ItemListEntry::kTag, 0, 0}));
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    c.build();
    // The second argument 1 leaves flagged items out and 0 counts every entry; the first selects
    // the list by the key's first field, so list 1's entries never show in list 0.
    EXPECT_EQ(CountListedItems(0, 1), c.leavingOut);
    EXPECT_EQ(CountListedItems(0, 0), c.all);
    // The same answer the second time: a fingerprint is compared with one
    // taken earlier of the same document.
    EXPECT_EQ(CountListedItems(0, 1), c.leavingOut);
  }
}

// A mask matches when any of its bits is set in the flags: flags 0x12 with mask 0x10 gives 1, with
// mask 0x05 gives 0, and mask 0 never matches, not even flags -1.
TEST_F(HostDocument, ItemFlagsAreTestedAgainstTheMask) {
  struct Case {
    int16_t flags;  // the item's itemFlags
    int16_t mask;
    int16_t has;
  };
  const Case cases[] = {
      // flags                     mask     has
      {ItemRecord::kFlaggedBit, ItemRecord::kFlaggedBit, 1},
      {static_cast<int16_t>(~ItemRecord::kFlaggedBit), ItemRecord::kFlaggedBit, 0},
      {0x12, 0x10, 1},
      {0x12, 0x05, 0},
      {INT16_MIN, INT16_MIN, 1},  // the sign bit is a flag like any other
      {-1, 0, 0},
  };
  standin::AddItem();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " mask " << c.mask);
    SetItemFlags(1, c.flags);
    EXPECT_EQ(ItemHasFlags(1, c.mask), c.has);
  }
  SetItemFlags(1, ItemRecord::kFlaggedBit);
  EXPECT_EQ(IsItemFlagged(1), 1);
  // A missing item reads as having no flags, even against a mask of every bit.
  EXPECT_EQ(ItemHasFlags(2, -1), 0);  // no item 2
  EXPECT_EQ(IsItemFlagged(2), 0);
}

// Only the record under {kKey, 0} is read, and only the value -8 counts; the same value under
// another key, or any other value, gives 0.
TEST_F(HostDocument, TheMarkerHoldsMinusEight) {
  struct Case {
    const char* name;
    std::function<void()> build;
    int16_t has;
  };
  const Case cases[] = {
      {"no marker record", [] {}, 0},
      {"marker -8", [] { standin::SetMarker(-8); }, 1},
      {"marker 8", [] { standin::SetMarker(8); }, 0},
      {"marker -7", [] { standin::SetMarker(-7); }, 0},
      {"marker 0", [] { standin::SetMarker(0); }, 0},
      {"marker -8 replaced by 3",
       [] {
         standin::SetMarker(-8);
         standin::SetMarker(3);
       },
       0},
      {"a record holding -8 under another key",
       [] {
         standin::SetMarker(-8);
         RecordId marker{MarkerRecord::kTag, MarkerRecord::kKey, 0};
         standin::PutRecord(RecordId{MarkerRecord::kTag, MarkerRecord::kKey, 1},
                            *standin::GetRecord(marker));
         standin::RemoveRecord(marker);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    c.build();
    EXPECT_EQ(HasMarker(), c.has);
  }
}

// Filling the struct with 0x5a first proves that every one of the five fields is written rather
// than left over.
TEST_F(HostDocument, CaptureTakesTheFiveValuesInItsOrder) {
  BuildFingerprintedDocument();
  standin::LogCalls(true);
  DocumentFingerprint fingerprint;
  memset(&fingerprint, 0x5a, sizeof fingerprint);
  CaptureFingerprint(&fingerprint);
  EXPECT_EQ(fingerprint.itemCount, 2);
  EXPECT_EQ(fingerprint.countA, 3);
  EXPECT_EQ(fingerprint.countB, 2);
  EXPECT_EQ(fingerprint.pageCount, 5);
  EXPECT_EQ(fingerprint.hasMarker, 1);
  // Three entries are followed by a fourth entry load that finds nothing and ends the list, so the
  // last entry tag has no item after it.
  const std::vector<uint32_t> order = {CountedRecordA::kTag, CountedRecordB::kTag, PageRecord::kTag,
                                       // each entry of the list, and after it the item it refers to
                                       ItemListEntry::kTag, ItemRecord::kTag, ItemListEntry::kTag,
                                       ItemRecord::kTag, ItemListEntry::kTag, ItemRecord::kTag,
                                       ItemListEntry::kTag, MarkerRecord::kTag};
  EXPECT_EQ(TagsAsked(), order);
}

// A null fingerprint is refused before any host call: capture writes nothing and matching returns
// 0.
TEST_F(HostDocument, ANullFingerprintAsksNothing) {
  BuildFingerprintedDocument();
  CaptureFingerprint(nullptr);
  EXPECT_EQ(FingerprintMatches(nullptr), 0);
  EXPECT_EQ(standin::TotalHostCalls(), 0);
}

// Only the five counted values matter: adding a flagged item leaves itemCount unchanged, and a
// counted-a record at key 5 after keys 1 to 3 lies past the gap, so the count stays 3.
TEST_F(HostDocument, TheFingerprintFollowsTheLayout) {
  struct Case {
    const char* name;
    std::function<void()> change;
    int16_t matches;
  };
  const Case cases[] = {
      {"unchanged", [] {}, 1},
      {"a page added after the last", [] { standin::SetPages(6); }, 0},
      {"the last page removed", [] { standin::SetPages(4); }, 0},
      {"a counted-a record under the next key", [] { standin::SetCountedA(4); }, 0},
      {"a counted-b record under the next key", [] { standin::SetCountedB(3); }, 0},
      {"a counted-a record removed", [] { standin::SetCountedA(2); }, 0},
      {"an item added", [] { standin::AddItem(); }, 0},
      {"the flagged item's flag cleared", [] { SetItemFlags(2, 0); }, 0},
      {"the marker changed", [] { standin::SetMarker(0); }, 0},
      // Changes that leave the five values alone.
      {"a flagged item added", [] { standin::AddItem(true); }, 1},
      {"a counted-a record after a gap", [] { PutCountedA(5); }, 1},
      {"a page made blank", [] { standin::SetBlank(2); }, 1},
      {"a range added", [] { standin::AddText(1, 2); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    BuildFingerprintedDocument();
    DocumentFingerprint fingerprint;
    CaptureFingerprint(&fingerprint);
    c.change();
    EXPECT_EQ(FingerprintMatches(&fingerprint), c.matches);
  }
}

// Matching asks in a different order from capture, counted-b first, then counted-a, pages, items
// and marker, and it returns as soon as one value differs, so the later values cost nothing.
TEST_F(HostDocument, MatchingStopsAtTheFirstDifference) {
  // What each value costs the host in BuildFingerprintedDocument's document:
  // a count asks once per record and once more; the list asks once per entry
  // and once more, plus once per item.
  constexpr int kCountB = 2 + 1;
  constexpr int kCountA = 3 + 1;
  constexpr int kPages = 5 + 1;
  // Three entries, one failed entry probe, and one item load per entry: 3 + 1 + 3 = 7.
  constexpr int kItems = 3 + 1 + 3;
  constexpr int kMarker = 1;
  struct Case {
    const char* name;
    // Bumping the pointed-to field by 1 makes exactly that stored value differ. With pageCount,
    // for example, the cost is 3 + 4 + 6 = 13 calls, and the last call is on the page tag.
    int16_t DocumentFingerprint::*field;  // the stored value that differs; none when null
    int calls;
    uint32_t lastTag;
  };
  const Case cases[] = {
      {"countB differs", &DocumentFingerprint::countB, kCountB, CountedRecordB::kTag},
      {"countA differs", &DocumentFingerprint::countA, kCountB + kCountA, CountedRecordA::kTag},
      {"pageCount differs", &DocumentFingerprint::pageCount, kCountB + kCountA + kPages,
       PageRecord::kTag},
      {"itemCount differs", &DocumentFingerprint::itemCount, kCountB + kCountA + kPages + kItems,
       ItemListEntry::kTag},
      {"hasMarker differs", &DocumentFingerprint::hasMarker,
       kCountB + kCountA + kPages + kItems + kMarker, MarkerRecord::kTag},
      {"nothing differs", nullptr, kCountB + kCountA + kPages + kItems + kMarker,
       MarkerRecord::kTag},
  };
  BuildFingerprintedDocument();
  DocumentFingerprint captured;
  CaptureFingerprint(&captured);
  standin::LogCalls(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentFingerprint stored = captured;
    if (c.field != nullptr) stored.*c.field = static_cast<int16_t>(stored.*c.field + 1);
    // The counters and the log are cleared for each case, so each case counts only its own match.
    standin::ResetHostCalls();
    standin::ClearCallLog();
    EXPECT_EQ(FingerprintMatches(&stored), c.field == nullptr ? 1 : 0);
    EXPECT_EQ(standin::TotalHostCalls(), c.calls);
    ASSERT_FALSE(standin::CallLog().empty());
    EXPECT_EQ(standin::CallLog().back().tag, c.lastTag);
    // Whichever value differs, the first question is always counted-b, which confirms the order of
    // comparison.
    EXPECT_EQ(standin::CallLog().front().tag, CountedRecordB::kTag);
  }
}

// In these cases needsBlank is 1 exactly when the page count is not a multiple of 4 (9 pages gives
// 1, 12 gives 0), whatever the blank pages are, and blankPage becomes the first blank page or 0.
TEST_F(HostDocument, PrepareRefreshesThePageFacts) {
  struct Case {
    int16_t pages;
    std::vector<int16_t> blanks;
    int16_t blankPage;
    int16_t needsBlank;
  };
  const Case cases[] = {
      // pages blanks   blankPage needsBlank
      {0, {}, 0, 0}, {1, {}, 0, 1},     {2, {}, 0, 1},     {3, {}, 0, 1},
      {4, {}, 0, 0}, {5, {}, 0, 1},     {6, {}, 0, 1},     {7, {}, 0, 1},
      {8, {}, 0, 0}, {10, {10}, 10, 1}, {9, {4, 7}, 4, 1}, {12, {1}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages");
    standin::ResetHost();
    standin::SetPages(c.pages);
    for (int16_t page : c.blanks) standin::SetBlank(page);

    BookletSettings settings;
    // The 0x5a fill and the final memcmp over the whole struct prove that PrepareDocumentInfo
    // writes only the three page fields and leaves every other byte alone.
    memset(&settings, 0x5a, sizeof settings);
    // A blankPage of 3 left by an earlier run must be replaced, even with 0 when no page is blank.
    settings.blankPage = 3;  // the user's earlier choice, replaced
    BookletSettings expected = settings;
    expected.pageCount = c.pages;
    expected.blankPage = c.blankPage;
    expected.needsBlank = c.needsBlank;

    PrepareDocumentInfo(settings);
    EXPECT_EQ(settings.pageCount, c.pages);
    EXPECT_EQ(settings.blankPage, c.blankPage);
    EXPECT_EQ(settings.needsBlank, c.needsBlank);
    EXPECT_EQ(memcmp(&settings, &expected, sizeof settings), 0) << "another field changed";
  }
}

}  // namespace
