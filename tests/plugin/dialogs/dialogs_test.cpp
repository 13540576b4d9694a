// What the user stories cannot see of the dialogs: what their procedures
// answer the host, where the main dialog goes, how the edit's number is
// narrowed, and the batch dialog without a selection.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialog_window.h"
#include "dialogs/batch_dialog.h"
#include "dialogs/main_dialog.h"
#include "standin_document.h"
#include "standin_fixture.h"
#include "standin_win32.h"

namespace {

// A user who does what the test says with each dialog and answers message
// boxes from a list, noting each box.
class TestUser : public standin::User {
 public:
  std::function<void(standin::DialogDriver&)> onDialog;
  std::deque<int> answers;
  std::vector<std::string> boxes;

  void UseDialog(standin::DialogDriver& dialog) override {
    if (onDialog) onDialog(dialog);
  }
  int AnswerMessageBox(const std::string& caption, const std::string&, unsigned) override {
    boxes.push_back(caption);
    if (answers.empty()) return IDOK;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class DialogTest : public FreshStandins {
 protected:
  void SetUp() override {
    FreshStandins::SetUp();
    standin::SetUser(&user_);
  }
  TestUser user_;
};

// A document of `pages` pages whose last page is blank, and the record the
// plug-in makes for it before the main dialog opens.
BookletSettings MainDialogRecord(int16_t pages) {
  standin::SetPages(pages);
  standin::SetBlank(pages);
  BookletSettings settings{};
  settings.pageCount = pages;
  settings.needsBlank = pages % 4 != 0 ? 1 : 0;
  settings.blankPage = settings.needsBlank != 0 ? pages : 0;
  settings.passMode = SinglePass;
  return settings;
}

// Three batches pending, the first handed out.
BookletSettings BatchDialogRecord() {
  BookletSettings settings{};
  settings.batchesPending = 1;
  settings.batchCount = 3;
  settings.currentBatch = 0;
  strcpy(settings.batches[0], "1,2");
  strcpy(settings.batches[1], "3,4");
  strcpy(settings.batches[2], "5,6");
  return settings;
}

// What a user does in a dialog: clicks a button, types into the edit,
// picks a line of the list. Each sends the procedure one WM_COMMAND.
struct Act {
  enum Kind { kClick, kType, kSelect } kind;
  int id;
  const char* text;  // typed
  int entry;         // picked
  void On(standin::DialogDriver& dialog) const {
    if (kind == kClick) dialog.Click(id);
    if (kind == kType) dialog.Type(id, text);
    if (kind == kSelect) dialog.Select(id, entry);
  }
};
Act Click(int id) { return {Act::kClick, id, "", 0}; }
Act Type(int id, const char* text) { return {Act::kType, id, text, 0}; }
Act Select(int id, int entry) { return {Act::kSelect, id, "", entry}; }

using DialogProcedureTruth = DialogTest;

// The host acts on what a dialog procedure returns: after WM_INITDIALOG, 1
// lets the system put the focus on the first control; for any other
// message, 0 leaves the message to the system's default processing. Every
// path through both dialogs, each message of the dialog's life.
TEST_F(DialogProcedureTruth, IsOneAfterInitialisationAndZeroForEveryOtherMessage) {
  struct Case {
    const char* path;
    int dialog;
    int16_t pages;  // the main dialog's document
    bool clipboardBusy;
    std::vector<Act> acts;
    std::deque<int> answers;
    std::vector<std::string> boxes;  // the captions of the message boxes, in order
  };
  const Case cases[] = {
      // clang-format off
      /* path dialog pages clipboardBusy acts answers boxes */
      {"main: cancel", 20128, 10, false, {Click(2)}, {}, {}},
      {"main: pass and pairs, go", 20128, 10, false, {Click(102), Click(108), Click(1)}, {},
       {"Sequence created"}},
      {"main: go, batches", 20128, 40, false, {Click(1)}, {}, {"Batch information"}},
      {"main: go, clipboard held", 20128, 10, true, {Click(1)}, {}, {"Clipboard error"}},
      {"main: go, too long, cancel", 20128, 400, false, {Click(1), Click(2)}, {},
       {"Sequence too long"}},
      {"main: blank page out of range, cancel", 20128, 10, false,
       {Type(106, "11"), Click(1), Click(2)}, {}, {"Range error"}},
      {"main: blank page with content declined, cancel", 20128, 10, false,
       {Type(106, "3"), Click(1), Click(2)}, {IDNO}, {"Page is not blank"}},
      {"main: append a blank page, go", 20128, 10, false, {Click(107), Click(1)}, {IDYES},
       {"Continue?", "Sequence created"}},
      {"main: append declined, cancel", 20128, 10, false, {Click(107), Click(2)}, {IDNO},
       {"Continue?"}},
      {"batches: copy the proposed one", 20129, 0, false, {Click(1)}, {}, {"Sequence created"}},
      {"batches: pick the last, copy, remove all", 20129, 0, false, {Select(152, 3), Click(1)},
       {IDYES}, {"Remove all batches?", "Sequence created"}},
      {"batches: copy, clipboard held, cancel", 20129, 0, true, {Click(1), Click(2)}, {},
       {"Clipboard error"}},
      {"batches: new sequence", 20129, 0, false, {Click(153)}, {}, {}},
      {"batches: cancel", 20129, 0, false, {Click(2)}, {}, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    standin::NewDocument();
    standin::SetClipboardHeldByOtherProgram(c.clipboardBusy);
    standin::ClearDialogMessages();
    user_.boxes.clear();
    user_.answers = c.answers;
    user_.onDialog = [&](standin::DialogDriver& dialog) {
      for (const Act& act : c.acts) act.On(dialog);
      EXPECT_FALSE(dialog.IsOpen());
    };
    if (c.dialog == 20128) {
      BookletSettings settings = MainDialogRecord(c.pages);
      RunMainDialog(0, &settings);
    } else {
      BookletSettings settings = BatchDialogRecord();
      RunBatchDialog(0, &settings);
    }
    standin::SetClipboardHeldByOtherProgram(false);
    EXPECT_EQ(user_.boxes, c.boxes);
    const std::vector<standin::DialogMessage>& messages = standin::DialogMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().message, static_cast<UINT>(WM_INITDIALOG));
    std::vector<int> commands, acted;
    for (const standin::DialogMessage& m : messages) {
      EXPECT_EQ(m.templateId, c.dialog);
      EXPECT_EQ(m.truth, m.message == WM_INITDIALOG ? 1 : 0)
          << "message 0x" << std::hex << m.message << ", wparam 0x" << m.wparam;
      if (m.message == WM_COMMAND) commands.push_back(LOWORD(m.wparam));
    }
    for (const Act& act : c.acts) acted.push_back(act.id);
    EXPECT_EQ(commands, acted);  // the path was walked as written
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

using BatchDialogSelection = DialogTest;

TEST_F(BatchDialogSelection, NoSelectionCopiesNothingAndKeepsTheProposal) {
  BookletSettings settings = BatchDialogRecord();
  standin::SetClipboardText("before");
  bool stayedOpen = false;
  user_.onDialog = [&](standin::DialogDriver& dialog) {
    auto& window = static_cast<standin::DialogWindow&>(dialog);
    window.SetSelectionIndex(152, -1);  // a host that reports no selection
    dialog.Click(IDOK);
    stayedOpen = dialog.IsOpen();
    dialog.Click(IDCANCEL);
  };
  EXPECT_EQ(RunBatchDialog(0, &settings), 0);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(user_.boxes.empty());
  std::string clipboard;
  ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
  EXPECT_EQ(clipboard, "before");
  EXPECT_EQ(settings.currentBatch, 1);  // the proposal, not an index of no batch
  EXPECT_EQ(settings.batchesPending, 1);
}

}  // namespace
