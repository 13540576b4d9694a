// The entry points that the host calls: the menu-item record byte for byte,
// the version that the plug-in announces and the menu item's state.
#include "shell/entry_points.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(MenuItemRecord, FillsExactlyItsFieldsForItemZero) {
  struct Case {
    uint32_t index;
    bool filled;
  };
  const Case cases[] = {
      /* index filled */
      {0, true},       {1, false}, {2, false}, {0xffff, true},  // -1 in the low half
      {0x10000, true},                                          // the high half is not looked at
      {0x7fff, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    unsigned char bytes[sizeof(MenuItemRecord) + 8];
    memset(bytes, 0xA5, sizeof bytes);
    int16_t result = FinaleExtensionEnumerate(0, c.index, reinterpret_cast<MenuItemRecord*>(bytes));
    EXPECT_EQ(result, c.filled ? 1 : 0);
    for (size_t i = sizeof(MenuItemRecord); i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0xA5);
    if (!c.filled) {
      for (size_t i = 0; i < sizeof(MenuItemRecord); ++i) ASSERT_EQ(bytes[i], 0xA5);
      continue;
    }
    const char* texts[] = {"Tarvik &Booklet Preparation [v 1.02a]...", "Booklet preparation",
                           "Tarvik Booklet Prep."};
    for (int field = 0; field < 3; ++field) {
      const unsigned char* at = bytes + 64 * field;
      size_t length = strlen(texts[field]);
      EXPECT_EQ(memcmp(at, texts[field], length), 0);
      for (size_t i = length; i < 64; ++i) ASSERT_EQ(at[i], 0) << field << ":" << i;
    }
    for (size_t i = 192; i < 196; ++i) EXPECT_EQ(bytes[i], 0);
  }
}

TEST(EntryPoints, AnswerTheHost) {
  EXPECT_EQ(FinaleExtensionVersion(0), 0x03800000u);
  EXPECT_EQ(FinaleExtensionGetMenuStatus(0), 1);
}

}  // namespace
