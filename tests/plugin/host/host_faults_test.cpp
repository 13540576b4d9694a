// A host and a machine that let the plug-in down halfway: a range that
// cannot be stored while the ranges are clipped, a page that cannot be
// loaded in the middle of the document, a record shorter than the plug-in
// expects, and a registry that cannot be written when the host terminates
// the plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "dialog_window.h"
#include "host/blank_pages.h"
#include "host/document.h"
#include "native_host.h"
#include "shell/settings.h"
#include "standin_document.h"
#include "standin_fixture.h"

namespace {

using standin::HostService;
using standin::PageGraphicRecord;
using standin::PageRecord;
using standin::PageTextRecord;
using standin::RecordId;

using HostFaults = FreshStandins;

// Five pages, and ranges of both kinds before, across and after page 6.
void BuildRangesAcrossPageSix() {
  standin::SetPages(5);
  standin::AddText(2, 0);        // 1: clipped to 2-5
  standin::AddText(4, 6);        // 2: clipped to 4-5
  standin::AddText(3, 0, true);  // 3: hidden, stays
  standin::AddText(5, 0);        // 4: clipped to 5-5
  standin::AddGraphic(6, 6);     // 1: starts at the new page, clipped to 6-5
  standin::AddGraphic(7, 9);     // 2: starts after it, stays
  standin::AddGraphic(1, 0);     // 3: clipped to 1-5
}

// The end of range record {k, 0} of `tag`.
int16_t EndOf(const standin::Records& records, uint32_t tag, int k, int endOffset) {
  int16_t end;
  memcpy(&end, records.at(RecordId{tag, static_cast<int16_t>(k), 0}).data() + endOffset, 2);
  return end;
}

// The calls of one service on the records of `tag` since the log was cleared.
int CallsOn(HostService service, uint32_t tag) {
  int calls = 0;
  for (const standin::LoggedCall& call : standin::CallLog()) {
    calls += call.service == service && call.tag == tag ? 1 : 0;
  }
  return calls;
}

// The two kinds of range that the append clips, as BuildRangesAcrossPageSix
// makes them.
struct RangeKind {
  const char* name;
  uint32_t tag;
  int endOffset;
  std::optional<standin::Range> (*range)(int k);
  std::vector<int16_t> clipped;  // the ends after the append when every save works
};

const RangeKind kRangeKinds[] = {
    {"text", PageTextRecord::kTag, PageTextRecord::kEndOffset, standin::TextRange, {5, 5, 0, 5}},
    {"graphic",
     PageGraphicRecord::kTag,
     PageGraphicRecord::kEndOffset,
     standin::GraphicRange,
     {5, 9, 5}},
};

TEST_F(HostFaults, ARangeThatCannotBeStoredDoesNotStopTheClipping) {
  struct Case {
    const char* name;
    uint32_t tag;
    int16_t key;  // 0: every record of the kind
  };
  const Case cases[] = {
      /* name                                      tag                    key */
      {"the first text range", PageTextRecord::kTag, 1},
      {"a text range in the middle", PageTextRecord::kTag, 2},
      {"the last text range", PageTextRecord::kTag, 4},
      {"every text range", PageTextRecord::kTag, 0},
      {"a graphics range in the middle", PageGraphicRecord::kTag, 1},
      {"every graphics range", PageGraphicRecord::kTag, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    BuildRangesAcrossPageSix();
    standin::Records before = standin::AllRecords();
    if (c.key == 0) {
      standin::FailSaves(c.tag);
    } else {
      standin::FailSave(c.tag, c.key, 0);
    }
    standin::LogCalls(true);

    EXPECT_EQ(AppendBlankPage(5), 1);
    EXPECT_EQ(standin::PageStateOf(6), standin::PageState::kBlank);
    EXPECT_EQ(standin::PagesChanged(), 5);

    // Every range whose save failed keeps its end; every other one is
    // clipped, those after the failure included.
    bool stillReached = false;
    for (const RangeKind& kind : kRangeKinds) {
      int count = static_cast<int>(kind.clipped.size());
      int reaching = 0;
      for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE(testing::Message() << kind.name << " " << k);
        bool failed = c.tag == kind.tag && (c.key == 0 || c.key == k);
        std::optional<standin::Range> range = kind.range(k);
        ASSERT_TRUE(range.has_value());
        int16_t old = EndOf(before, kind.tag, k, kind.endOffset);
        int16_t clipped = kind.clipped[k - 1];
        EXPECT_EQ(range->end, failed ? old : clipped);
        stillReached = stillReached || (failed && old != clipped);
        reaching += old != clipped ? 1 : 0;
      }
      // The walk went on past every failed save to its end: a load of
      // {0, 0}, one per record and one that finds none after the last; and
      // each range that reached the new page was saved, or tried to be.
      EXPECT_EQ(CallsOn(HostService::kLoadRecord, kind.tag) +
                    CallsOn(HostService::kLoadNextRecord, kind.tag),
                1 + count + 1)
          << kind.name;
      EXPECT_EQ(CallsOn(HostService::kSaveRecord, kind.tag), reaching) << kind.name;
    }
    // A range left reaching the new page keeps it from being blank, so the
    // main dialog warns the user who picks it.
    EXPECT_EQ(IsPageBlank(6), stillReached ? 0 : 1);
  }
}

TEST_F(HostFaults, APageThatCannotBeLoadedEndsTheDocumentThere) {
  struct Case {
    int16_t failing;     // of pages 1..8, pages 4, 6 and 8 blank
    int16_t pages;       // CountPages
    int16_t firstBlank;  // PrepareDocumentInfo's blank page
    int16_t blankOf8;    // FindFirstBlankPage over all eight pages
  };
  const Case cases[] = {
      /* failing pages firstBlank blankOf8 */
      {1, 0, 0, 4},
      {3, 2, 0, 4},
      {4, 3, 0, 6},
      {8, 7, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.failing << " cannot be loaded");
    standin::ResetHost();
    standin::SetPages(8);
    for (int16_t page : {4, 6, 8}) standin::SetBlank(page);
    standin::FailLoad(PageRecord::kTag, c.failing, 0);

    EXPECT_EQ(CountPages(), c.pages);
    BookletSettings settings{};
    PrepareDocumentInfo(settings);
    EXPECT_EQ(settings.pageCount, c.pages);
    EXPECT_EQ(settings.blankPage, c.firstBlank);
    EXPECT_EQ(settings.needsBlank, c.pages % 4 != 0 ? 1 : 0);

    // The page is not blank, and nothing more is asked about it.
    standin::ResetHostCalls();
    EXPECT_EQ(IsPageBlank(c.failing), 0);
    EXPECT_EQ(standin::TotalHostCalls(), 1);
    // A longer scan goes on past it.
    BookletSettings eight{};
    eight.pageCount = 8;
    EXPECT_EQ(FindFirstBlankPage(eight), c.blankOf8);

    // The fingerprint counts the same pages each time, so it still matches.
    DocumentFingerprint fingerprint{};
    CaptureFingerprint(&fingerprint);
    EXPECT_EQ(fingerprint.pageCount, c.pages);
    EXPECT_EQ(FingerprintMatches(&fingerprint), 1);
  }
}

TEST_F(HostFaults, AShortRecordIsReadAsZerosNotAsWhatWasThereBefore) {
  // Page 2 is blank; page 3's record is cut short before its content field,
  // so the content is not there to be read: the page does not count as blank.
  standin::SetPages(3);
  standin::SetBlank(2);
  standin::PutRecord({PageRecord::kTag, 3, 0}, {0x01});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(IsPageBlank(2), 1);
    EXPECT_EQ(IsPageBlank(3), 0);
  }
  BookletSettings three{};
  three.pageCount = 3;
  EXPECT_EQ(FindFirstBlankPage(three), 2);
}

// A user who presses GO in the main dialog and acknowledges every message.
class PressesGo : public standin::User {
 public:
  void UseDialog(standin::DialogDriver& dialog) override { dialog.Click(IDOK); }
  int AnswerMessageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
};

std::vector<uint8_t> StoredValue() {
  std::vector<uint8_t> bytes;
  if (!standin::ReadRegistryValue(kSettingsKey, kSettingsValue, &bytes)) return {};
  return bytes;
}

TEST_F(HostFaults, TerminationTellsTheHostWhenTheRegistryCannotBeWritten) {
  // What an earlier run of the host left: a single pass, a place on the
  // screen.
  BookletSettings earlier{};
  earlier.passMode = SinglePass;
  earlier.dialogX = 123;
  earlier.dialogY = 45;
  std::vector<uint8_t> earlierBytes(reinterpret_cast<uint8_t*>(&earlier),
                                    reinterpret_cast<uint8_t*>(&earlier) + sizeof earlier);
  struct Case {
    const char* name;
    standin::RegistryFault fault;
    bool storedBefore;
    LONG status;
  };
  const Case cases[] = {
      /* name                       fault                                  stored  status */
      {"the key cannot be created", standin::RegistryFault::kCannotCreate, false,
       ERROR_ACCESS_DENIED},
      {"the key is denied", standin::RegistryFault::kCannotCreate, true, ERROR_ACCESS_DENIED},
      {"the value is denied", standin::RegistryFault::kCannotWrite, true, ERROR_ACCESS_DENIED},
      {"nothing fails", standin::RegistryFault::kNone, true, ERROR_SUCCESS},
  };
  PressesGo user;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetWin32();
    standin::ResetHost();
    standin::SetPages(40);
    standin::SetUser(&user);
    if (c.storedBefore) {
      standin::WriteRegistryValue(kSettingsKey, kSettingsValue, REG_BINARY, earlierBytes);
    }
    NativeHost host(BOOKLET_TEST_MODULE);
    std::string error;
    ASSERT_TRUE(host.LoadPlugin(&error)) << error;
    standin::PluginEntryPoints& plugin = host.Plugin();
    EXPECT_EQ(plugin.Init(0, 0), 1);
    // GO on 40 pages: three batches pending, the first on the clipboard.
    EXPECT_EQ(plugin.Invoke(0, 0, 0, 0), 1);
    std::string clipboard;
    ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
    EXPECT_EQ(clipboard, "40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33");

    standin::SetRegistryFault(c.fault);
    EXPECT_EQ(plugin.Terminate(0), c.status);
    standin::SetRegistryFault(standin::RegistryFault::kNone);
    host.UnloadPlugin();

    EXPECT_EQ(standin::OpenRegistryHandles(), 0);
    std::vector<uint8_t> stored = StoredValue();
    if (c.status == ERROR_SUCCESS) {
      // The batches of this run were saved.
      ASSERT_EQ(stored.size(), sizeof(BookletSettings));
      BookletSettings saved;
      memcpy(&saved, stored.data(), sizeof saved);
      EXPECT_EQ(saved.batchesPending, 1);
      EXPECT_EQ(saved.batchCount, 3);
    } else {
      // This run's changes are lost; what an earlier run stored stays whole.
      EXPECT_EQ(stored, c.storedBefore ? earlierBytes : std::vector<uint8_t>());
    }
  }
}

}  // namespace
