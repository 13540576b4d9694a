// The stored value as the scenario lines write and read it: each field at
// its place in the 660 bytes of the registry value, held against the layout
// written out here by hand, so that a field moved or two fields swapped in
// the stand-in's statement of the record fails (a line that writes a field
// and a line that reads it back would agree with each other either way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "file_player.h"
#include "scenario.h"

namespace {

// A host that has nothing but the stored value; the lines of the stored
// value ask nothing else of it.
class StoredValueHost : public standin::ScenarioHost {
 public:
  std::optional<std::vector<uint8_t>> stored;

  bool LoadPlugin(std::string*) override { return true; }
  void UnloadPlugin() override {}
  standin::PluginEntryPoints& Plugin() override { std::abort(); }
  void ResetMachine() override {}
  bool ReadStoredValue(std::vector<uint8_t>* bytes) override {
    if (stored) *bytes = *stored;
    return stored.has_value();
  }
  void WriteStoredValue(const std::vector<uint8_t>& bytes) override { stored = bytes; }
  void DeleteStoredValue() override { stored.reset(); }
  bool ReadClipboardText(std::string*) override { return false; }
  void SetClipboardText(const std::string&) override {}
  void SetClipboardBusy(bool) override {}
  void SetUser(standin::User*) override {}
};

// Plays the lines on `host`; returns the failure, or "" when every line held.
std::string Play(StoredValueHost& host, const std::string& lines) {
  standin::Scenario scenario;
  std::string error;
  if (!standin::ParseScenario("story", lines, &scenario, &error)) return "unread: " + error;
  std::ostringstream transcript;
  std::optional<standin::Failure> failure = standin::PlayScenario(host, scenario, transcript);
  return failure ? failure->message : "";
}

TEST(StoredLines, WriteAndReadEachFieldAtItsPlace) {
  struct Case {
    const char* set;     // played on no stored value
    const char* expect;  // holds on what `set` wrote
    size_t offset;       // where the bytes go in the 660
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      /* set                         expect                              offset bytes */
      {"stored passMode 0x0102", "expect stored passMode 258", 0, {2, 1}},
      {"stored blankPage -2", "expect stored blankPage -2", 2, {0xfe, 0xff}},
      {"stored batchesPending 1", "expect stored batchesPending 1", 634, {1, 0}},
      {"stored batchCount 3", "expect stored batchCount 3", 636, {3, 0}},
      {"stored currentBatch 4", "expect stored currentBatch 4", 638, {4, 0}},
      {"stored pageCount 0x1234", "expect stored pageCount 0x1234", 640, {0x34, 0x12}},
      {"stored needsBlank 6", "expect stored needsBlank 6", 642, {6, 0}},
      {"stored fingerprint 1 2 3 4 -1",
       "expect stored fingerprint 1 2 3 4 -1",
       644,
       {1, 0, 2, 0, 3, 0, 4, 0, 0xff, 0xff}},
      {"stored dialogX 7", "expect stored dialogX 7", 654, {7, 0}},
      {"stored dialogY 8", "expect stored dialogY 8", 656, {8, 0}},
      {"stored pairBackwards 9", "expect stored pairBackwards 9", 658, {9, 0}},
      {"stored batch 1 \"1,2\"", "expect stored batch 1 \"1,2\"", 4, {'1', ',', '2', 0}},
      {"stored batch 2 \"3\"", "expect stored batch 2 \"3\"", 4 + 42, {'3', 0}},
      {"stored batch 15 \"5,6\"",
       "expect stored batch 15 \"5,6\"",
       4 + 14 * 42,
       {'5', ',', '6', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    StoredValueHost host;
    ASSERT_EQ(Play(host, c.set), "");
    ASSERT_TRUE(host.stored.has_value());
    std::vector<uint8_t> expected(660, 0);
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<long>(c.offset));
    EXPECT_EQ(*host.stored, expected);
    // Read back from the bytes as laid out by hand.
    host.stored = expected;
    EXPECT_EQ(Play(host, c.expect), "");
  }
}

TEST(StoredLines, AValueTooShortForTheFieldIsNamed) {
  StoredValueHost host;
  host.stored = std::vector<uint8_t>(656, 0);
  EXPECT_EQ(Play(host, "expect stored dialogY 0"),
            "expected stored dialogY 0, got no such field in 656 bytes");
  EXPECT_EQ(Play(host, "expect stored dialogX 0"), "");
  // A field written past the end lengthens the value with zeros to hold it.
  ASSERT_EQ(Play(host, "stored pairBackwards 1"), "");
  ASSERT_EQ(host.stored->size(), 660u);
  EXPECT_EQ((*host.stored)[658], 1);
}

}  // namespace
