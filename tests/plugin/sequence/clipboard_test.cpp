// Handing a sequence to the clipboard, as the clipboard and memory behave on
// a real machine, failures included.
#include "sequence/clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "standin_fixture.h"

namespace {

using ClipboardExport = FreshStandins;

std::string Clipboard() {
  std::string text;
  return standin::ReadClipboardText(&text) ? text : "(empty)";
}

TEST_F(ClipboardExport, PutsTheTextOnTheClipboard) {
  EXPECT_EQ(CopyTextToClipboard("8,1,2,7,6,3,4,5"), 1);
  EXPECT_EQ(Clipboard(), "8,1,2,7,6,3,4,5");
  EXPECT_EQ(standin::ClipboardTextBlockSize(), 16u);
  EXPECT_EQ(standin::LiveGlobalBlocks(), 0);  // the block is the clipboard's
}

TEST_F(ClipboardExport, TheSecondTextReplacesTheFirst) {
  standin::SetClipboardText("left by another program");
  EXPECT_EQ(CopyTextToClipboard("1,2"), 1);
  EXPECT_EQ(CopyTextToClipboard("3,4"), 1);
  EXPECT_EQ(Clipboard(), "3,4");
  EXPECT_EQ(standin::GlobalMisuses(), 0);
}

TEST_F(ClipboardExport, BlockSizesFollowTheText) {
  EXPECT_EQ(CopyTextToClipboard(""), 1);
  EXPECT_EQ(Clipboard(), "");
  EXPECT_EQ(standin::ClipboardTextBlockSize(), 1u);
  std::string longest(998, '9');
  EXPECT_EQ(CopyTextToClipboard(longest.c_str()), 1);
  EXPECT_EQ(standin::ClipboardTextBlockSize(), 999u);
}

// The block's size, the text and its NUL, is a 16-bit quantity: a text too
// long for it is refused whole, never handed over cut short.
TEST_F(ClipboardExport, RefusesATextTooLongForTheBlocksSize) {
  struct Case {
    size_t length;
    bool taken;
  };
  const Case cases[] = {
      /* length taken */
      {32766, true},
      {32767, false},
      {65536 + 5, false},  // its size would wrap to 6 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    standin::SetClipboardText("earlier text");
    std::string text(c.length, '7');
    EXPECT_EQ(CopyTextToClipboard(text.c_str()), c.taken);
    EXPECT_EQ(Clipboard(), c.taken ? text : "earlier text");
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
  }
}

// Each failure returns 0, frees the block, leaves what the clipboard held
// unless it was already emptied, and does not leave the clipboard open for
// other programs.
TEST_F(ClipboardExport, FailuresLoseNothingAndLeakNothing) {
  struct Case {
    const char* name;
    void (*arrange)();
    void (*lift)();
    bool clipboardKept;
  };
  const Case cases[] = {
      {"held by another program", [] { standin::SetClipboardHeldByOtherProgram(true); },
       [] { standin::SetClipboardHeldByOtherProgram(false); }, true},
      {"no memory", [] { standin::SetGlobalMemoryFault(standin::GlobalFault::kAllocFails); },
       [] { standin::SetGlobalMemoryFault(standin::GlobalFault::kNone); }, true},
      {"lock fails", [] { standin::SetGlobalMemoryFault(standin::GlobalFault::kLockFails); },
       [] { standin::SetGlobalMemoryFault(standin::GlobalFault::kNone); }, true},
      {"cannot be emptied", [] { standin::SetClipboardRefusesToEmpty(true); },
       [] { standin::SetClipboardRefusesToEmpty(false); }, true},
      // The clipboard was emptied before it refused: nothing to keep.
      {"refuses the block", [] { standin::SetClipboardRefusesData(true); },
       [] { standin::SetClipboardRefusesData(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetWin32();
    standin::SetClipboardText("earlier text");
    c.arrange();
    EXPECT_EQ(CopyTextToClipboard("1,2,3,4"), 0);
    EXPECT_FALSE(standin::ClipboardLeftOpen());
    EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
    EXPECT_EQ(standin::GlobalMisuses(), 0);
    EXPECT_EQ(Clipboard(), c.clipboardKept ? "earlier text" : "(empty)");
    // Once the fault is gone the same machine takes the text.
    c.lift();
    EXPECT_EQ(CopyTextToClipboard("5,6"), 1);
    EXPECT_EQ(Clipboard(), "5,6");
    EXPECT_FALSE(standin::ClipboardLeftOpen());
  }
}

TEST_F(ClipboardExport, TheClipboardIsClosedAfterwards) {
  EXPECT_EQ(CopyTextToClipboard("1,2"), 1);
  // Only an open clipboard can be emptied.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(CloseClipboard());
}

}  // namespace
