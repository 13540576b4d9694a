// What the dialog tests share: a user who does what each test says in the
// dialogs and answers the message boxes from a list, the records the plug-in
// makes before each dialog opens, and the truth a dialog procedure must
// answer the host for every message of a path through its dialog.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "dialog_window.h"
#include "standin_document.h"
#include "standin_fixture.h"
#include "standin_win32.h"
#include "user.h"

// A user who does what the test says with each dialog and answers message
// boxes from a list, noting each box.
class TestUser : public standin::User {
 public:
  struct Box {
    std::string caption;
    std::string text;
    unsigned type;
  };
  std::function<void(standin::DialogDriver&)> onDialog;
  std::deque<int> answers;
  std::vector<std::string> boxes;  // the captions, in order
  std::vector<Box> shown;          // every box whole

  void UseDialog(standin::DialogDriver& dialog) override {
    if (onDialog) onDialog(dialog);
  }
  int AnswerMessageBox(const std::string& caption, const std::string& text,
                       unsigned type) override {
    boxes.push_back(caption);
    shown.push_back({caption, text, type});
    if (answers.empty()) return IDOK;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Fresh stand-ins, with the test's user in front of the screen.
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
inline BookletSettings MainDialogRecord(int16_t pages) {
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
inline BookletSettings BatchDialogRecord() {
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
inline Act Click(int id) { return {Act::kClick, id, "", 0}; }
inline Act Type(int id, const char* text) { return {Act::kType, id, text, 0}; }
inline Act Select(int id, int entry) { return {Act::kSelect, id, "", entry}; }

// One path through a dialog: what the user does and answers, and the
// message boxes that must open on the way.
struct DialogPath {
  const char* path;
  int16_t pages;  // the main dialog's document
  bool clipboardBusy;
  std::vector<Act> acts;
  std::deque<int> answers;
  std::vector<std::string> boxes;  // the captions of the message boxes, in order
};

// Walks `path` through dialog `templateId`, which `run` opens, and checks
// what the host acts on: after WM_INITDIALOG the procedure returns 1, which
// lets the system put the focus on the first control; for any other
// message 0, which leaves the message to the system's default processing.
inline void WalkAndCheckTruths(TestUser& user, int templateId, const DialogPath& c,
                               const std::function<void()>& run) {
  SCOPED_TRACE(c.path);
  standin::NewDocument();
  standin::SetClipboardHeldByOtherProgram(c.clipboardBusy);
  standin::ClearDialogMessages();
  user.boxes.clear();
  user.answers = c.answers;
  user.onDialog = [&](standin::DialogDriver& dialog) {
    for (const Act& act : c.acts) act.On(dialog);
    EXPECT_FALSE(dialog.IsOpen());
  };
  run();
  standin::SetClipboardHeldByOtherProgram(false);
  EXPECT_EQ(user.boxes, c.boxes);
  const std::vector<standin::DialogMessage>& messages = standin::DialogMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().message, static_cast<UINT>(WM_INITDIALOG));
  std::vector<int> commands, acted;
  for (const standin::DialogMessage& m : messages) {
    EXPECT_EQ(m.templateId, templateId);
    EXPECT_EQ(m.truth, m.message == WM_INITDIALOG ? 1 : 0)
        << "message 0x" << std::hex << m.message << ", wparam 0x" << m.wparam;
    if (m.message == WM_COMMAND) commands.push_back(LOWORD(m.wparam));
  }
  for (const Act& act : c.acts) acted.push_back(act.id);
  EXPECT_EQ(commands, acted);  // the path was walked as written
}
