// The main dialog, for what the user stories cannot see of it: what its
// procedure answers the host, where it goes on the screen, how the edit's
// number is narrowed, and the record's choices as the controls show them.
#include "dialogs/main_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_user.h"

namespace {

using MainDialogProcedure = DialogTest;

// Every path through the dialog, each message of the dialog's life.
TEST_F(MainDialogProcedure, IsOneAfterInitialisationAndZeroForEveryOtherMessage) {
  const DialogPath paths[] = {
      // clang-format off
      /* path pages clipboardBusy acts answers boxes */
      {"cancel", 10, false, {Click(2)}, {}, {}},
      {"pass and pairs, go", 10, false, {Click(102), Click(108), Click(1)}, {},
       {"Sequence created"}},
      {"go, batches", 40, false, {Click(1)}, {}, {"Batch information"}},
      {"go, clipboard held", 10, true, {Click(1)}, {}, {"Clipboard error"}},
      {"go, too long, cancel", 400, false, {Click(1), Click(2)}, {}, {"Sequence too long"}},
      {"blank page out of range, cancel", 10, false, {Type(106, "11"), Click(1), Click(2)}, {},
       {"Range error"}},
      {"blank page with content declined, cancel", 10, false,
       {Type(106, "3"), Click(1), Click(2)}, {IDNO}, {"Page is not blank"}},
      {"append a blank page, go", 10, false, {Click(107), Click(1)}, {IDYES},
       {"Continue?", "Sequence created"}},
      {"append declined, cancel", 10, false, {Click(107), Click(2)}, {IDNO}, {"Continue?"}},
      // clang-format on
  };
  for (const DialogPath& path : paths) {
    WalkAndCheckTruths(user_, 20128, path, [&] {
      BookletSettings settings = MainDialogRecord(path.pages);
      RunMainDialog(0, &settings);
    });
  }
}

using MainDialogOpening = DialogTest;

// The record's choices reach the controls as the two states a button has.
TEST_F(MainDialogOpening, TicksTheRecordsPassAndPairOrder) {
  struct Case {
    int16_t passMode, pairBackwards;
    bool first, second, single, backwards;  // ticked
  };
  const Case cases[] = {
      /* passMode pairBackwards first second single backwards */
      {DuplexFirstPass, 0, true, false, false, false},
      {DuplexSecondPass, 1, false, true, false, true},
      {SinglePass, 1, false, false, true, true},
      {SinglePass, 0, false, false, true, false},
      {DuplexFirstPass, -1, true, false, false, true},  // any nonzero value pairs backwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pass " << c.passMode << ", backwards " << c.pairBackwards);
    BookletSettings settings = MainDialogRecord(8);
    settings.passMode = c.passMode;
    settings.pairBackwards = c.pairBackwards;
    user_.onDialog = [&](standin::DialogDriver& dialog) {
      EXPECT_EQ(dialog.IsChecked(102), c.first);
      EXPECT_EQ(dialog.IsChecked(103), c.second);
      EXPECT_EQ(dialog.IsChecked(104), c.single);
      EXPECT_EQ(dialog.IsChecked(108), c.backwards);
      dialog.Click(IDCANCEL);
    };
    RunMainDialog(0, &settings);
  }
}

using MainDialogPosition = DialogTest;

TEST_F(MainDialogPosition, MovesOnlyToAStoredPlaceOnTheScreen) {
  struct Case {
    int x, y;         // stored
    int screenWidth;  // the screen's width as the system reports it
    bool moves;
  };
  const Case cases[] = {
      /* x y screenWidth moves */
      {100, 50, 1024, true},
      {0, 0, 1024, true},
      {1024, 768, 1024, true},  // the far corner itself is on the screen
      {1025, 0, 1024, false},
      {0, 769, 1024, false},
      {-1, 100, 1024, false},
      {100, -1, 1024, false},
      {-32768, 5, 1024, false},  // no position stored
      {5, -32768, 1024, false},
      // A width beyond 16 bits is narrowed: 70000 is taken as 4464.
      {5000, 10, 70000, false},
      {4000, 10, 70000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") on " << c.screenWidth);
    standin::SetScreenSize(c.screenWidth, 768);
    BookletSettings settings{};
    settings.dialogX = static_cast<int16_t>(c.x);
    settings.dialogY = static_cast<int16_t>(c.y);
    RECT opened{};
    RECT templatePlace{};
    user_.onDialog = [&](standin::DialogDriver& dialog) {
      auto& window = static_cast<standin::DialogWindow&>(dialog);
      opened = window.Rect();
      standin::DialogTemplate main;
      ASSERT_TRUE(standin::LoadDialogTemplate(reinterpret_cast<const void*>(&MainDialogProc), 20128,
                                              &main));
      templatePlace = standin::DialogWindow(main, nullptr).Rect();
      dialog.Click(IDCANCEL);
    };
    RunMainDialog(0, &settings);
    int width = opened.right - opened.left;
    int templateWidth = templatePlace.right - templatePlace.left;
    EXPECT_EQ(width, templateWidth);  // moved or not, the size stays
    if (c.moves) {
      EXPECT_EQ(opened.left, c.x);
      EXPECT_EQ(opened.top, c.y);
    } else {
      EXPECT_EQ(opened.left, templatePlace.left);
      EXPECT_EQ(opened.top, templatePlace.top);
    }
    // Cancel remembers where the dialog was.
    EXPECT_EQ(settings.dialogX, opened.left);
    EXPECT_EQ(settings.dialogY, opened.top);
  }
}

// Wherever the user moved the dialog, it opens there next time: the
// position is taken as the dialog closes, by either way out, after any
// message box.
TEST_F(MainDialogPosition, IsRememberedWhereTheUserLeftIt) {
  struct Case {
    const char* way;
    int button;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"GO", IDOK, {"Sequence created"}},
      {"Cancel", IDCANCEL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    user_.boxes.clear();
    BookletSettings settings = MainDialogRecord(8);
    settings.dialogX = 100;
    settings.dialogY = 50;
    user_.onDialog = [&](standin::DialogDriver& dialog) {
      // The user drags the dialog 200 to the right and 30 up.
      RECT& rect = static_cast<standin::DialogWindow&>(dialog).Rect();
      rect = {rect.left + 200, rect.top - 30, rect.right + 200, rect.bottom - 30};
      dialog.Click(c.button);
    };
    RunMainDialog(0, &settings);
    EXPECT_EQ(user_.boxes, c.boxes);
    EXPECT_EQ(settings.dialogX, 300);
    EXPECT_EQ(settings.dialogY, 20);
  }
}

using MainDialogEdit = DialogTest;

TEST_F(MainDialogEdit, NarrowsTheNumberTo16BitsBeforeTesting) {
  struct Case {
    const char* typed;
    int16_t needsBlank;
    int16_t stored;  // blankPage afterwards
    bool accepted;
  };
  const Case cases[] = {
      /* typed needsBlank stored accepted */
      {"65537", 0, 1, true},  // no test: stored as its low 16 bits
      {"70000", 0, 4464, true}, {"-65535", 0, 1, true},
      {"65542", 1, 6, true},    // 6 of 7 pages: in range once narrowed
      {"65536", 1, -1, false},  // 0: out of range
      {"7", 1, 7, true},        {"8", 1, -1, false},
  };
  standin::SetPages(7);
  standin::SetBlank(6);
  standin::SetBlank(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    BookletSettings settings{};
    settings.pageCount = 7;
    settings.needsBlank = c.needsBlank;
    settings.blankPage = -1;
    settings.passMode = SinglePass;
    user_.boxes.clear();
    user_.onDialog = [&](standin::DialogDriver& dialog) {
      // Written behind the controls' back: a disabled edit takes no typing.
      static_cast<standin::DialogWindow&>(dialog).SetText(106, c.typed);
      dialog.Click(IDOK);
      if (dialog.IsOpen()) dialog.Click(IDCANCEL);
    };
    RunMainDialog(0, &settings);
    EXPECT_EQ(settings.blankPage, c.stored);
    ASSERT_FALSE(user_.boxes.empty());
    EXPECT_EQ(user_.boxes.front(), c.accepted ? "Sequence created" : "Range error");
  }
}

}  // namespace
