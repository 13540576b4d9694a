// The settings record in the registry: defaults, a round trip byte for byte,
// and stored values that cannot be trusted.
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "booklet_settings.h"
#include "standin_fixture.h"

namespace {

using SettingsStore = FreshStandins;

std::vector<uint8_t> Bytes(const BookletSettings& settings) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&settings);
  return std::vector<uint8_t>(p, p + sizeof settings);
}

void Store(const std::vector<uint8_t>& bytes) {
  standin::WriteRegistryValue(kSettingsKey, kSettingsValue, REG_BINARY, bytes);
}

// A record with every byte set, batches pending in a sound state.
BookletSettings Pending() {
  BookletSettings settings;
  memset(&settings, 0x5a, sizeof settings);
  settings.passMode = DuplexSecondPass;
  settings.blankPage = 7;
  settings.batchesPending = 1;
  settings.batchCount = 3;
  settings.currentBatch = 2;
  for (int i = 0; i < kMaxBatches; ++i) {
    snprintf(settings.batches[i], kBatchSlotSize, "%d,%d", i, i + 1);
  }
  settings.fingerprint = {1, 2, 3, 4, 1};
  settings.dialogX = -5;
  settings.dialogY = 300;
  settings.pairBackwards = 1;
  return settings;
}

TEST_F(SettingsStore, FirstUseGivesTheDefaults) {
  BookletSettings settings{};
  EXPECT_EQ(LoadSettings(&settings), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(settings.passMode, SinglePass);
  EXPECT_EQ(settings.batchesPending, 0);
  EXPECT_EQ(settings.pairBackwards, 0);
  EXPECT_EQ(settings.dialogX, 0);
  EXPECT_EQ(settings.dialogY, 0);
  EXPECT_EQ(standin::OpenRegistryHandles(), 0);
}

TEST_F(SettingsStore, ResetTouchesOnlyTheFourDefaults) {
  BookletSettings settings = Pending();
  BookletSettings expected = settings;
  expected.passMode = SinglePass;
  expected.blankPage = 0;
  expected.batchesPending = 0;
  expected.pairBackwards = 0;
  ResetSettings(&settings);
  EXPECT_EQ(Bytes(settings), Bytes(expected));
  ResetSettings(nullptr);  // ignored
}

TEST_F(SettingsStore, ASavedRecordComesBackByteForByte) {
  BookletSettings saved = Pending();
  EXPECT_EQ(SaveSettings(&saved), ERROR_SUCCESS);
  std::vector<uint8_t> stored;
  DWORD type = 0;
  ASSERT_TRUE(standin::ReadRegistryValue(kSettingsKey, kSettingsValue, &stored, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(stored, Bytes(saved));

  BookletSettings loaded{};
  EXPECT_EQ(LoadSettings(&loaded), ERROR_SUCCESS);
  EXPECT_EQ(Bytes(loaded), Bytes(saved));
  EXPECT_EQ(standin::OpenRegistryHandles(), 0);
}

TEST_F(SettingsStore, TheKeyAndValueAreTheDocumentedOnes) {
  BookletSettings saved = Pending();
  SaveSettings(&saved);
  EXPECT_TRUE(standin::ReadRegistryValue("Software\\TarvikPlugins\\TarvikBooklet102", "UserDialog",
                                         nullptr));
}

TEST_F(SettingsStore, DamagedValuesGiveTheDefaults) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> good = Bytes(Pending());
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const Case cases[] = {
      {"empty", {}},
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 659)},
      {"two bytes", {1, 0}},
      {"long", longer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.bytes);
    BookletSettings settings;
    memset(&settings, 0, sizeof settings);
    settings.dialogX = 77;
    LoadSettings(&settings);
    EXPECT_EQ(settings.passMode, SinglePass);
    EXPECT_EQ(settings.blankPage, 0);
    EXPECT_EQ(settings.batchesPending, 0);
    EXPECT_EQ(settings.pairBackwards, 0);
    EXPECT_EQ(settings.dialogX, 77);  // untouched
    EXPECT_EQ(standin::OpenRegistryHandles(), 0);
  }
}

TEST_F(SettingsStore, AnUnsoundBatchStateIsNotTrusted) {
  struct Case {
    const char* name;
    void (*damage)(BookletSettings&);
    bool stillPending;
  };
  const Case cases[] = {
      /* name damage stillPending */
      {"sound", [](BookletSettings&) {}, true},
      {"no batches", [](BookletSettings& s) { s.batchCount = 0; }, false},
      {"sixteen batches", [](BookletSettings& s) { s.batchCount = 16; }, false},
      {"negative count", [](BookletSettings& s) { s.batchCount = -1; }, false},
      {"current past the last", [](BookletSettings& s) { s.currentBatch = 3; }, false},
      {"negative current", [](BookletSettings& s) { s.currentBatch = -1; }, false},
      {"unterminated slot", [](BookletSettings& s) { memset(s.batches[2], '1', kBatchSlotSize); },
       false},
      {"unterminated slot past the count",
       [](BookletSettings& s) { memset(s.batches[3], '1', kBatchSlotSize); }, true},
      {"fifteen batches, last current",
       [](BookletSettings& s) {
         s.batchCount = 15;
         s.currentBatch = 14;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BookletSettings stored = Pending();
    c.damage(stored);
    Store(Bytes(stored));
    BookletSettings loaded{};
    LoadSettings(&loaded);
    BookletSettings expected = stored;
    if (!c.stillPending) expected.batchesPending = 0;
    // The rest of the record stands.
    EXPECT_EQ(Bytes(loaded), Bytes(expected));
  }
}

TEST_F(SettingsStore, ARegistryThatCannotBeWrittenIsReported) {
  BookletSettings settings = Pending();
  standin::SetRegistryFault(standin::RegistryFault::kCannotCreate);
  EXPECT_EQ(SaveSettings(&settings), ERROR_ACCESS_DENIED);
  standin::SetRegistryFault(standin::RegistryFault::kCannotWrite);
  EXPECT_EQ(SaveSettings(&settings), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(standin::ReadRegistryValue(kSettingsKey, kSettingsValue, nullptr));
  EXPECT_EQ(standin::OpenRegistryHandles(), 0);
}

TEST_F(SettingsStore, AnUnreadableKeyLeavesTheDefaults) {
  BookletSettings saved = Pending();
  SaveSettings(&saved);
  standin::SetRegistryFault(standin::RegistryFault::kCannotRead);
  BookletSettings loaded{};
  EXPECT_EQ(LoadSettings(&loaded), ERROR_ACCESS_DENIED);
  EXPECT_EQ(loaded.passMode, SinglePass);
  EXPECT_EQ(loaded.batchCount, 0);
}

}  // namespace
