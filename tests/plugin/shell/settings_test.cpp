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

// Copies the whole object representation, padding included, so records compare byte for byte; its
// size is the 660 bytes that the golden layout asserts.
std::vector<uint8_t> Bytes(const BookletSettings& settings) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&settings);
  return std::vector<uint8_t>(p, p + sizeof settings);
}

// Writes raw bytes as REG_BINARY without going through SaveSettings, so a test can plant a value
// of any length or content.
void Store(const std::vector<uint8_t>& bytes) {
  standin::WriteRegistryValue(kSettingsKey, kSettingsValue, REG_BINARY, bytes);
}

// A record with every byte set, batches pending in a sound state.
BookletSettings Pending() {
  BookletSettings settings;
  // Filling with 0x5a first makes every byte not set below, such as padding and the tail of each
  // slot after its NUL, nonzero; a load or reset that zeroes or skips a byte then shows in a byte
  // comparison.
  memset(&settings, 0x5a, sizeof settings);
  settings.passMode = DuplexSecondPass;
  settings.blankPage = 7;
  settings.batchesPending = 1;
  settings.batchCount = 3;
  settings.currentBatch = 2;
  // Every slot gets terminated text, such as "0,1" up to "14,15", even the slots past batchCount
  // 3.
  for (int i = 0; i < kMaxBatches; ++i) {
    snprintf(settings.batches[i], kBatchSlotSize, "%d,%d", i, i + 1);
  }
  settings.fingerprint = {1, 2, 3, 4, 1};
  settings.dialogX = -5;
  settings.dialogY = 300;
  settings.pairBackwards = 1;
  return settings;
}

// On a fresh registry the value is absent: the load reports ERROR_FILE_NOT_FOUND but still fills
// in the defaults, and it closes the key it tried to open even on this failing path.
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

// Only the four fields changed in `expected` may differ, so batchCount, currentBatch, the slots
// and the 0x5a filler must all survive a reset.
TEST_F(SettingsStore, ResetTouchesOnlyTheFourDefaults) {
  BookletSettings settings = Pending();
  BookletSettings expected = settings;
  expected.passMode = SinglePass;
  expected.blankPage = 0;
  expected.batchesPending = 0;
  expected.pairBackwards = 0;
  ResetSettings(&settings);
  EXPECT_EQ(Bytes(settings), Bytes(expected));
  // A null record must be returned from without touching memory.
  ResetSettings(nullptr);  // ignored
}

// The stored value must be REG_BINARY and exactly the struct's bytes, and loading it into a zeroed
// record must bring back every byte, the 0x5a filler included.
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

// The stored record, written out by hand: where each field sits in the 660
// bytes of the registry value and a value for it, so that a field moved in
// the struct, or two fields swapped, changes what is stored and fails here
// (the struct's own checks only compare it with itself).
struct GoldenField {
  const char* name;
  int offset;
  int16_t value;
  // Returns a reference, so one table both writes a record and reads a loaded one.
  int16_t& (*field)(BookletSettings&);
};
// The layout is passMode at 0, blankPage at 2, 15 batch slots of 42 bytes from 4 (4 + 630 = 634),
// then int16 fields every 2 bytes, the last at 658 and ending at 660.
const GoldenField kGoldenFields[] = {
    // name                  offset value
    {"passMode", 0, 1, [](BookletSettings& s) -> int16_t& { return s.passMode; }},
    {"blankPage", 2, 40, [](BookletSettings& s) -> int16_t& { return s.blankPage; }},
    {"batchesPending", 634, 1, [](BookletSettings& s) -> int16_t& { return s.batchesPending; }},
    {"batchCount", 636, 3, [](BookletSettings& s) -> int16_t& { return s.batchCount; }},
    {"currentBatch", 638, 2, [](BookletSettings& s) -> int16_t& { return s.currentBatch; }},
    {"pageCount", 640, 42, [](BookletSettings& s) -> int16_t& { return s.pageCount; }},
    {"needsBlank", 642, 1, [](BookletSettings& s) -> int16_t& { return s.needsBlank; }},
    {"fingerprint.itemCount", 644, 5,
     [](BookletSettings& s) -> int16_t& { return s.fingerprint.itemCount; }},
    {"fingerprint.countA", 646, 6,
     [](BookletSettings& s) -> int16_t& { return s.fingerprint.countA; }},
    {"fingerprint.countB", 648, 7,
     [](BookletSettings& s) -> int16_t& { return s.fingerprint.countB; }},
    {"fingerprint.pageCount", 650, 43,
     [](BookletSettings& s) -> int16_t& { return s.fingerprint.pageCount; }},
    {"fingerprint.hasMarker", 652, 1,
     [](BookletSettings& s) -> int16_t& { return s.fingerprint.hasMarker; }},
    {"dialogX", 654, -5, [](BookletSettings& s) -> int16_t& { return s.dialogX; }},
    {"dialogY", 656, 300, [](BookletSettings& s) -> int16_t& { return s.dialogY; }},
    {"pairBackwards", 658, 1, [](BookletSettings& s) -> int16_t& { return s.pairBackwards; }},
};
struct GoldenBatch {
  int number;  // counted from 1
  int offset;  // of the batch's slot of 42 bytes
  const char* text;
};
// Slot n starts at 4 + (n - 1) * 42: 46 for batch 2, 88 for batch 3, and 4 + 14 * 42 = 592 for the
// last.
const GoldenBatch kGoldenBatches[] = {
    {1, 4, "42,1,2,41"},
    {2, 46, "40,3,4,39"},
    {3, 88, "38,5,6,37"},
    {15, 592, "the last slot"},
};

// The golden record's 660 bytes: each field little-endian at its offset,
// each batch's text and its NUL at the start of its slot, zeros elsewhere.
std::vector<uint8_t> GoldenBytes() {
  std::vector<uint8_t> bytes(660, 0);
  for (const GoldenField& f : kGoldenFields) {
    // Low byte first: -5 becomes 0xFB, 0xFF and 300 (0x012C) becomes 0x2C, 0x01.
    bytes[f.offset] = static_cast<uint8_t>(f.value & 0xff);
    bytes[f.offset + 1] = static_cast<uint8_t>((f.value >> 8) & 0xff);
  }
  for (const GoldenBatch& b : kGoldenBatches) {
    // The text and its NUL are copied, and the rest of the slot stays zero.
    memcpy(&bytes[b.offset], b.text, strlen(b.text) + 1);
  }
  return bytes;
}

TEST_F(SettingsStore, TheStoredRecordHasTheGoldenLayout) {
  BookletSettings saved;
  // memset rather than `{}`, so that padding is zero too, as the golden bytes expect; snprintf
  // leaves the rest of each slot zero.
  memset(&saved, 0, sizeof saved);
  for (const GoldenField& f : kGoldenFields) f.field(saved) = f.value;
  for (const GoldenBatch& b : kGoldenBatches) {
    snprintf(saved.batches[b.number - 1], kBatchSlotSize, "%s", b.text);
  }
  ASSERT_EQ(SaveSettings(&saved), ERROR_SUCCESS);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(standin::ReadRegistryValue(kSettingsKey, kSettingsValue, &stored, nullptr));
  const std::vector<uint8_t> golden = GoldenBytes();
  // The sizes are checked first so that the byte loop never indexes past `stored`.
  ASSERT_EQ(stored.size(), golden.size());
  for (size_t i = 0; i < golden.size(); ++i) {
    EXPECT_EQ(stored[i], golden[i]) << "byte " << i;
  }
}

TEST_F(SettingsStore, TheGoldenRecordLoadsIntoItsFields) {
  Store(GoldenBytes());
  BookletSettings loaded;
  // Any field that the load did not write would read 0x5a5a and fail.
  memset(&loaded, 0x5a, sizeof loaded);
  ASSERT_EQ(LoadSettings(&loaded), ERROR_SUCCESS);
  for (const GoldenField& f : kGoldenFields) {
    EXPECT_EQ(f.field(loaded), f.value) << f.name;
  }
  for (const GoldenBatch& b : kGoldenBatches) {
    EXPECT_STREQ(loaded.batches[b.number - 1], b.text) << "batch " << b.number;
  }
}

TEST_F(SettingsStore, TheKeyAndValueAreTheDocumentedOnes) {
  BookletSettings saved = Pending();
  SaveSettings(&saved);
  // Only the value's presence is checked, so the byte buffer is not wanted.
  EXPECT_TRUE(standin::ReadRegistryValue("Software\\TarvikPlugins\\TarvikBooklet102", "UserDialog",
                                         nullptr));
}

TEST_F(SettingsStore, DamagedValuesGiveTheDefaults) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // `good` is 660 bytes and `longer` is 661; the cases are 0, 659, 2 and 661 bytes, each a length
  // other than the record's.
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
    // A rejected value sets the four defaults but not dialogX, so a bad read resets the record
    // rather than zeroing it.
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

// As the cases show, batches stay pending only while batchCount is 1 to 15, currentBatch is 0 to
// batchCount - 1, and each slot below the count holds its NUL; slots past the count are not
// checked.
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
         // Both limits are reached at once and accepted: fifteen batches, with the fifteenth
         // current.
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
    // Only batchesPending is cleared; the byte comparison proves that everything else, even an
    // unterminated slot, loads as stored.
    if (!c.stillPending) expected.batchesPending = 0;
    // The rest of the record stands.
    EXPECT_EQ(Bytes(loaded), Bytes(expected));
  }
}

TEST_F(SettingsStore, ARegistryThatCannotBeWrittenIsReported) {
  BookletSettings settings = Pending();
  // A key that cannot be created and a value that cannot be written both give ERROR_ACCESS_DENIED;
  // neither leaves a stored value or an open handle.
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
  // A record is saved, but the read fails: the load gives defaults, and batchCount stays 0 from
  // the `{}` rather than the stored 3.
  EXPECT_EQ(LoadSettings(&loaded), ERROR_ACCESS_DENIED);
  EXPECT_EQ(loaded.passMode, SinglePass);
  EXPECT_EQ(loaded.batchCount, 0);
}

}  // namespace
