// The native stand-in host's dialog services (standin/host/dialog_service.cpp)
// on the stand-in dialog: the life of a dialog as the procedure sees it, the
// truths it answers, and the two states of a button.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "dialog_window.h"
#include "dialogs/main_dialog.h"
#include "host/host_services.h"
#include "standin_document.h"
#include "standin_fixture.h"
#include "standin_win32.h"

namespace {

// A dialog procedure of a plug-in, for the host to call: answers `truth`
// for every message, and ends the dialog on a command or, when asked, while
// it is being initialised.
int16_t truth = 0;
bool endAtInit = false;

int16_t WINAPI Procedure(HWND dialog, UINT message, WPARAM, LPARAM, LPARAM) {
  if (message == WM_COMMAND || (message == WM_INITDIALOG && endAtInit)) HostEndDialog(dialog);
  return truth;
}

// Clicks a button once the dialog is handed over.
class Clicker : public standin::User {
 public:
  int handedOver = 0;
  void UseDialog(standin::DialogDriver& dialog) override {
    ++handedOver;
    dialog.Click(IDCANCEL);
  }
  int AnswerMessageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
};

using DialogService = FreshStandins;

TEST_F(DialogService, HandsEveryMessageOfTheDialogsLifeToTheProcedure) {
  struct Message {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Message&) const = default;
  };
  struct Case {
    const char* life;
    bool endAtInit;
    int16_t truth;
    std::vector<Message> messages;
    int handedOver;
  };
  // The messages by their numbers in Win32: WM_INITDIALOG 0x110 (its lparam
  // the invocation), WM_SHOWWINDOW 0x18 (shown: 1), WM_ACTIVATE 6 (active:
  // 1), WM_COMMAND 0x111 (Cancel clicked: id 2, BN_CLICKED 0 in the high
  // word), WM_DESTROY 2.
  constexpr uint32_t kInvocation = 0x12345678;
  const Case cases[] = {
      {"opened, used, ended",
       false,
       -32768,
       {{0x110, 0, kInvocation}, {0x18, 1, 0}, {6, 1, 0}, {0x111, 2, 0}, {2, 0, 0}},
       1},
      // Ended while being set up: never shown, nobody works it.
      {"ended at once", true, 2, {{0x110, 0, kInvocation}, {2, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    Clicker user;
    standin::SetUser(&user);
    standin::ClearDialogMessages();
    endAtInit = c.endAtInit;
    truth = c.truth;
    EXPECT_EQ(HostDialogBox(20128, Procedure, kInvocation, 1, 0), 1);
    std::vector<Message> messages;
    for (const standin::DialogMessage& m : standin::DialogMessages()) {
      messages.push_back({m.message, m.wparam, m.lparam});
      // What the procedure answered, as it answered it: the host passes
      // the whole truth on.
      EXPECT_EQ(m.truth, c.truth);
      EXPECT_EQ(m.templateId, 20128);
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(user.handedOver, c.handedOver);
  }
}

// The host takes 1 and 0 as the last two arguments of its dialog service,
// all 32 bits of them. A call with anything else is served all the same,
// and the breach is named.
TEST_F(DialogService, NamesACallWithoutItsFixedArguments) {
  struct Case {
    uint32_t fourth, fifth;
    const char* breach;
  };
  const Case cases[] = {
      /* fourth fifth breach */
      {1, 0, ""},
      {0, 0,
       "HostDialogBox for dialog 20128 was given 0 and 0 as its last two arguments (the "
       "host takes 1 and 0)"},
      {1, 1,
       "HostDialogBox for dialog 20128 was given 1 and 1 as its last two arguments (the "
       "host takes 1 and 0)"},
      {0, 1,
       "HostDialogBox for dialog 20128 was given 0 and 1 as its last two arguments (the "
       "host takes 1 and 0)"},
      {0x10001, 0x10000,
       "HostDialogBox for dialog 20128 was given 65537 and 65536 as its last two arguments (the "
       "host takes 1 and 0)"},
  };
  Clicker user;
  standin::SetUser(&user);
  endAtInit = false;
  truth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fourth << " and " << c.fifth);
    standin::ClearBreaches();
    user.handedOver = 0;
    EXPECT_EQ(HostDialogBox(20128, Procedure, 0, c.fourth, c.fifth), 1);
    EXPECT_EQ(user.handedOver, 1);
    EXPECT_EQ(standin::FirstBreach(), c.breach);
  }
  standin::ClearBreaches();
}

// A check box (kind 1) and a radio button (kind 2) take 0 and 1; any other
// value is refused and leaves the button as it was.
TEST_F(DialogService, SetsAButtonOnlyToOneOfItsTwoStates) {
  struct Case {
    uint32_t kind;
    int32_t value;
    int32_t result;
    bool fromOff, fromOn;  // ticked afterwards, when it was not and when it was
  };
  const Case cases[] = {
      /* kind value result fromOff fromOn */
      {1, 1, 1, true, true},        {1, 0, 1, false, false},        {1, 2, 0, false, true},
      {1, 3, 0, false, true},       {1, -1, 0, false, true},        {1, 0x10001, 0, false, true},
      {1, 0x10000, 0, false, true}, {2, 1, 1, true, true},          {2, 0, 1, false, false},
      {2, 2, 0, false, true},       {2, INT32_MIN, 0, false, true},
  };
  standin::DialogTemplate main;
  ASSERT_TRUE(
      standin::LoadDialogTemplate(reinterpret_cast<const void*>(&MainDialogProc), 20128, &main));
  standin::DialogWindow window(main, nullptr);
  HWND dialog = window.Handle();
  for (const Case& c : cases) {
    int id = c.kind == 1 ? 108 : 103;
    for (bool before : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", value " << c.value << ", "
                                      << (before ? "ticked" : "not ticked") << " before");
      window.SetChecked(id, before);
      EXPECT_EQ(HostSetDialogValue(dialog, id, c.kind, c.value), c.result);
      bool ticked = before ? c.fromOn : c.fromOff;
      EXPECT_EQ(window.IsChecked(id), ticked);
      EXPECT_EQ(HostGetDialogValue(dialog, id, c.kind), ticked ? 1 : 0);
    }
  }
}

// Each kind of value belongs to one kind of control; a call that asks a
// control for another kind's value is named, and served all the same.
TEST_F(DialogService, NamesAValueOfAnotherKindOfControl) {
  struct Case {
    uint32_t dialog;
    uint32_t control;
    uint32_t kind;
    const char* breach;  // of the read; the set's says HostSetDialogValue
  };
  const Case cases[] = {
      {20128, 102, 2, ""},  // a radio button
      {20128, 108, 1, ""},  // a check box
      {20128, 106, 3, ""},  // an edit field
      {20129, 152, 0, ""},  // a drop-down list
      {20128, 108, 2,
       "HostGetDialogValue of control 108, a check box, was given kind 2 (the host takes 1)"},
      {20128, 102, 1,
       "HostGetDialogValue of control 102, a radio button, was given kind 1 (the host takes 2)"},
      {20128, 106, 0,
       "HostGetDialogValue of control 106, an edit field, was given kind 0 (the host takes 3)"},
      {20129, 152, 3,
       "HostGetDialogValue of control 152, a drop-down list, was given kind 3 (the host takes "
       "0)"},
      {20128, 108, 4,
       "HostGetDialogValue of control 108, a check box, was given kind 4 (the host takes 1)"},
      {20128, 107, 1, "HostGetDialogValue of control 107, which holds no value, was given kind 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "dialog " << c.dialog << ", control " << c.control << ", kind " << c.kind);
    standin::DialogTemplate dialog;
    ASSERT_TRUE(standin::LoadDialogTemplate(reinterpret_cast<const void*>(&MainDialogProc),
                                            c.dialog, &dialog));
    standin::DialogWindow window(dialog, nullptr);
    standin::ClearBreaches();
    HostGetDialogValue(window.Handle(), c.control, c.kind);
    EXPECT_EQ(standin::FirstBreach(), c.breach);
    standin::ClearBreaches();
    HostSetDialogValue(window.Handle(), c.control, c.kind, 0);
    std::string set = c.breach;
    if (!set.empty()) set.replace(0, strlen("HostGet"), "HostSet");
    EXPECT_EQ(standin::FirstBreach(), set);
  }
  standin::ClearBreaches();
}

}  // namespace
