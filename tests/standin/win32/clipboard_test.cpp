// The stand-in clipboard and global memory: the clipboard serves only the
// program that opened it, and a block handed to it is the clipboard's.
#include <gtest/gtest.h>

#include <string>

#include "standin_fixture.h"
#include "text_block.h"

namespace {

using StandinClipboard = FreshStandins;

TEST_F(StandinClipboard, TheClipboardServesOnlyWhoeverOpenedIt) {
  HGLOBAL block = Block("1,2");
  // Not opened: nothing can be emptied or set, and the block stays ours.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(standin::GlobalMisuses(), 0);

  // Held by another program: it cannot be opened.
  standin::SetClipboardHeldByOtherProgram(true);
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_FALSE(standin::ClipboardLeftOpen());
  standin::SetClipboardHeldByOtherProgram(false);

  // Once the clipboard has a block, the block is the clipboard's to free.
  block = Block("3,4");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(standin::ClipboardLeftOpen());
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(standin::ClipboardLeftOpen());
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(standin::GlobalMisuses(), 1);
  std::string text;
  ASSERT_TRUE(standin::ReadClipboardText(&text));
  EXPECT_EQ(text, "3,4");
}

}  // namespace
