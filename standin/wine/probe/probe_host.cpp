// The probe host: a FINALE.EXE that proves, under the machine's Wine, each
// mechanism the stand-in host is built on, against the probe module beside
// it (probe_module.cpp tells the probe's conventions).
//
//   FINALE.EXE            runs every check; the last line is "N passed, M failed"
//   FINALE.EXE --hang     a user who stops the user-interface thread for good:
//                         the watchdog must end the process with status 1
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host_internal.h"
#include "standin_document.h"
#include "wine_host.h"

namespace {

using winehost::PluginModule;

// A user who plays a list of moves: one per dialog that opens (in order), and
// one answer per message box (in order). Records what the boxes showed.
class ProbeUser : public standin::User {
 public:
  std::vector<std::function<void(standin::DialogDriver&)>> dialogs;
  std::vector<int> answers;
  struct Box {
    std::string caption, text;
    unsigned flags;
  };
  std::vector<Box> boxes;
  std::vector<int> opened;

  void UseDialog(standin::DialogDriver& dialog) override {
    opened.push_back(dialog.TemplateId());
    size_t index = opened.size() - 1;
    if (index < dialogs.size()) dialogs[index](dialog);
  }
  int AnswerMessageBox(const std::string& caption, const std::string& text,
                       unsigned flags) override {
    boxes.push_back({caption, text, flags});
    return boxes.size() <= answers.size() ? answers[boxes.size() - 1] : IDCANCEL;
  }
};

// Each check returns an empty string when it holds, else what went wrong.
using Check = std::string (*)(PluginModule& module);

#define EXPECT(condition, message) \
  if (!(condition)) return std::string(message)

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Invoke(PluginModule& module, ProbeUser& user, uint32_t argument) {
  winehost::SetUser(&user);
  module.Invoke(argument);
  winehost::SetUser(nullptr);
  return module.Fault();
}

// (a) The module's imports from FINALE.EXE, by ordinal, reach this
// executable's services: the record services see the stand-in document.
std::string OrdinalImportsResolve(PluginModule& module) {
  EXPECT(module.Version() == 0x03800000, "version answered wrongly");
  standin::NewDocument();
  EXPECT(module.Invoke(9) == 0, "page 1 found in an empty document");
  standin::SetPages(1);
  EXPECT(module.Invoke(9) == 1, "page 1 not found after `pages 1`");
  return module.Fault();
}

// (b) Unloading and loading again starts the module from zero.
std::string ReloadZeroesStatics(PluginModule& module) {
  module.Init();
  module.Init();
  EXPECT(module.GetMenuStatus() == 2, "two inits not counted");
  module.Unload();
  EXPECT(GetModuleHandleA("probe.fxt") == nullptr, "the module stayed in memory after unloading");
  std::string why;
  EXPECT(module.Load(winehost::BesideExecutable("probe.fxt"), &why), why);
  EXPECT(module.GetMenuStatus() == 0, "the reloaded module remembers its inits");
  return module.Fault();
}

// (c, d) The main dialog driven as a user: radio, check box, edit, and two
// message boxes in one click, watched and answered.
std::string MainDialogDriven(PluginModule& module) {
  winehost::ClearClipboard();
  ProbeUser user;
  std::string seen;
  user.dialogs.push_back([&seen](standin::DialogDriver& dialog) {
    // What the plug-in set up in WM_INITDIALOG through the host's services.
    if (dialog.Caption() != "Probe main dialog") seen += " caption";
    if (dialog.IsChecked(102) || !dialog.IsChecked(103) || !dialog.IsChecked(108))
      seen += " checks";
    if (dialog.ControlText(106) != "-5") seen += " edit " + Quoted(dialog.ControlText(106));
    if (dialog.IsEnabled(107) || !dialog.IsEnabled(106)) seen += " enabled";
    dialog.Click(104);
    dialog.Click(108);
    dialog.Type(106, "12");
    if (dialog.IsChecked(103) || !dialog.IsChecked(104) || dialog.IsChecked(108)) seen += " clicks";
    dialog.Click(1);  // answered No: stays open
    if (!dialog.IsOpen()) seen += " closed-on-no";
    dialog.Click(1);  // Yes, then OK
  });
  user.answers = {IDNO, IDYES, IDOK};
  std::string fault = Invoke(module, user, 20128);
  EXPECT(fault.empty(), fault);
  EXPECT(seen.empty(), "the dialog was not as expected:" + seen);
  const std::string copied = "pass=2 backwards=0 blank=12 changes=2";
  EXPECT(user.boxes.size() == 3,
         "expected 3 message boxes, got " + std::to_string(user.boxes.size()));
  const ProbeUser::Box& question = user.boxes[0];
  EXPECT(question.caption == "Question" && question.text == "Copy?" &&
             question.flags == (MB_YESNO | MB_ICONQUESTION),
         "question box read as " + Quoted(question.caption) + " " + Quoted(question.text) +
             " flags " + std::to_string(question.flags));
  const ProbeUser::Box& done = user.boxes[2];
  EXPECT(done.caption == "Sequence created" && done.text == copied &&
             done.flags == (MB_OK | MB_ICONINFORMATION),
         "result box read as " + Quoted(done.caption) + " " + Quoted(done.text) + " flags " +
             std::to_string(done.flags));
  std::optional<std::string> clipboard = winehost::ClipboardText();
  EXPECT(clipboard == copied, "clipboard holds " + Quoted(clipboard.value_or("(nothing)")));
  return "";
}

// (d) The batch dialog: list lines, the proposed entry, a user's selection.
std::string BatchListDriven(PluginModule& module) {
  ProbeUser user;
  std::string seen;
  user.dialogs.push_back([&seen](standin::DialogDriver& dialog) {
    std::vector<std::string> lines = dialog.Lines(152);
    if (lines != std::vector<std::string>{"Batch 1 - [4,1]", "Batch 2 - [2,3]", "Batch 3 - [x]"}) {
      seen += " lines";
    }
    if (dialog.Selection(152) != 2) seen += " proposal " + std::to_string(dialog.Selection(152));
    dialog.Select(152, 3);
    if (dialog.Selection(152) != 3) seen += " selection";
    dialog.Click(1);
  });
  user.answers = {IDOK};
  std::string fault = Invoke(module, user, 20129);
  EXPECT(fault.empty(), fault);
  EXPECT(seen.empty(), "the dialog was not as expected:" + seen);
  EXPECT(user.boxes.size() == 1 && user.boxes[0].text == "entry=3 selchanges=1",
         "the plug-in did not see the selection as a user makes it");
  return "";
}

// A user who answers a box with a button it does not have, or leaves a dialog
// open, does not hang the host: the box gets a cautious answer, the dialog is
// ended behind the plug-in's back.
std::string NoHangOnUnexpectedAnswers(PluginModule& module) {
  ProbeUser user;
  user.dialogs.push_back([](standin::DialogDriver& dialog) { dialog.Click(1); });
  user.answers = {IDOK};  // the question has only Yes and No: the host says No
  std::string fault = Invoke(module, user, 20128);
  EXPECT(fault.empty(), fault);
  EXPECT(user.boxes.size() == 1, "the cautious answer was not No");
  // No template of that id: HostDialogBox fails, nobody waits.
  EXPECT(Invoke(module, user, 20130).empty(), "a missing template upset the host");
  EXPECT(user.opened.size() == 1, "a dialog without a template was handed to the user");
  return "";
}

// (e) While another program holds the clipboard, the module's clipboard calls
// fail as on Windows, also after a reload; the other program's text stays.
std::string BusyClipboardRefused(PluginModule& module) {
  const std::string theirs = "left by another program";
  EXPECT(winehost::SetClipboardText(theirs), "cannot put text on the clipboard");
  winehost::SetClipboardBusy(true);
  std::string why;
  EXPECT(module.Load(winehost::BesideExecutable("probe.fxt"), &why), why);
  ProbeUser user;
  user.dialogs.push_back([](standin::DialogDriver& dialog) {
    dialog.Click(1);  // Yes, then the clipboard error: the dialog stays open
    if (dialog.IsOpen()) dialog.Click(2);
  });
  user.answers = {IDYES, IDOK};
  std::string fault = Invoke(module, user, 20128);
  winehost::SetClipboardBusy(false);
  EXPECT(fault.empty(), fault);
  EXPECT(user.boxes.size() == 2 && user.boxes[1].caption == "Clipboard error" &&
             user.boxes[1].flags == (MB_OK | MB_ICONERROR),
         "no clipboard error shown");
  EXPECT(winehost::ClipboardText() == theirs, "the other program's text was lost");

  ProbeUser again;
  again.dialogs = user.dialogs;
  again.answers = {IDYES, IDOK};
  Invoke(module, again, 20128);
  EXPECT(again.boxes.size() == 2 && again.boxes[1].caption == "Sequence created",
         "the clipboard still refuses once it is free");
  return "";
}

// (f) A user who never acts: the watchdog ends the dialog after the timeout.
std::string WatchdogEndsIdleDialog(PluginModule& module) {
  winehost::SetStepTimeout(1);
  ProbeUser user;
  user.dialogs.push_back([](standin::DialogDriver& dialog) {
    // Waits, as the host's thread must: pumping messages.
    while (dialog.IsOpen()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
  });
  int before = winehost::TimeOuts();
  ULONGLONG start = GetTickCount64();
  std::string fault = Invoke(module, user, 20128);
  ULONGLONG took = GetTickCount64() - start;
  winehost::SetStepTimeout(10);
  EXPECT(fault.empty(), fault);
  EXPECT(winehost::TimeOuts() == before + 1, "the watchdog did not fire");
  EXPECT(took >= 900 && took < 5000, "stopped after " + std::to_string(took) + " ms");
  return "";
}

// (g) The prefix's registry, written by the module and by the host.
std::string RegistryShared(PluginModule& module) {
  const std::string key = "Software\\BookletProbe";
  winehost::DeleteUserValue(key, "Inits");
  module.Init();
  EXPECT(module.Terminate() == ERROR_SUCCESS, "the module could not write the registry");
  std::optional<std::vector<uint8_t>> inits = winehost::ReadUserValue(key, "Inits");
  EXPECT(inits && *inits == (std::vector<uint8_t>{1, 0}), "the module's value is not there");
  EXPECT(winehost::WriteUserValue(key, "Host", {1, 2, 3}), "the host cannot write");
  EXPECT(winehost::ReadUserValue(key, "Host") == (std::vector<uint8_t>{1, 2, 3}),
         "the host's value did not come back");
  EXPECT(winehost::DeleteUserValue(key, "Host") && !winehost::ReadUserValue(key, "Host"),
         "the host's value was not removed");
  EXPECT(winehost::ClearClipboard() && !winehost::ClipboardText(), "the clipboard is not empty");
  return "";
}

// (h) The host holds a plug-in to its side of the dialogs: a button is set
// only to one of its two states, and a procedure that answers a wrong truth
// is reported. Checked last: the report stays.
std::string DialogRulesHeld(PluginModule& module) {
  ProbeUser user;
  std::string seen;
  user.dialogs.push_back([&seen](standin::DialogDriver& dialog) {
    if (dialog.IsChecked(108) || dialog.IsChecked(103)) seen = "a button took the state 2";
    dialog.Click(2);
  });
  std::string fault = Invoke(module, user, 1);
  EXPECT(seen.empty(), seen);
  const std::string expected =
      "the dialog procedure of dialog 20128 returned 0 for message 0x0110 (1 after "
      "WM_INITDIALOG, 0 for every other message)";
  EXPECT(fault == expected, "reported " + Quoted(fault) + " instead of " + Quoted(expected));
  return "";
}

// (i) The host holds a plug-in to the fixed arguments of its services: a
// call with others is served all the same, and reported.
std::string ServiceArgumentsHeld(PluginModule& module) {
  ProbeUser user;
  user.dialogs.push_back([](standin::DialogDriver& dialog) { dialog.Click(2); });
  std::string fault = Invoke(module, user, 2);
  EXPECT(user.opened == std::vector<int>{20128}, "the dialog was not run");
  std::string expected =
      "HostDialogBox for dialog 20128 was given 0 and 1 as its last two arguments (the host "
      "takes 1 and 0)";
  EXPECT(fault == expected, "reported " + Quoted(fault) + " instead of " + Quoted(expected));
  standin::ClearBreaches();
  standin::NewDocument();
  EXPECT(module.Invoke(3) == 1, "the notice was refused");
  EXPECT(standin::PagesChanged() == 1, "the notice was not taken");
  expected = "HostPagesChanged after page 1 was given 1 as its second argument (the host takes 0)";
  EXPECT(module.Fault() == expected,
         "reported " + Quoted(module.Fault()) + " instead of " + Quoted(expected));
  standin::ClearBreaches();
  return "";
}

uint32_t WINAPI TakesTwoStdcall(uint32_t a, uint32_t b) { return a + b; }
uint32_t __cdecl TakesTwoCdecl(uint32_t a, uint32_t b) { return a * b; }

// The host tells a function that leaves its arguments behind from a stdcall
// one, and survives it.
std::string StackMeasured(PluginModule&) {
  const uint32_t arguments[] = {6, 7};
  int32_t left = -1;
  uint32_t sum = winehost::internal::CallMeasuringStack(
      reinterpret_cast<const void*>(TakesTwoStdcall), arguments, 2, &left);
  EXPECT(sum == 13 && left == 0, "stdcall measured as leaving " + std::to_string(left));
  uint32_t product = winehost::internal::CallMeasuringStack(
      reinterpret_cast<const void*>(TakesTwoCdecl), arguments, 2, &left);
  EXPECT(product == 42 && left == 8, "cdecl measured as leaving " + std::to_string(left));
  return "";
}

int RunChecks() {
  struct Row {
    const char* name;
    Check check;
  };
  const Row rows[] = {
      {"ordinal imports resolve against FINALE.EXE", OrdinalImportsResolve},
      {"reloading starts the module from zero", ReloadZeroesStatics},
      {"main dialog driven, message boxes answered", MainDialogDriven},
      {"batch list driven", BatchListDriven},
      {"unexpected answers and missing templates do not hang", NoHangOnUnexpectedAnswers},
      {"a busy clipboard is refused to the module", BusyClipboardRefused},
      {"the watchdog ends an idle dialog", WatchdogEndsIdleDialog},
      {"registry and clipboard of the prefix", RegistryShared},
      {"stack discipline of calls into the module", StackMeasured},
      {"a plug-in held to the fixed arguments of the services", ServiceArgumentsHeld},
      {"a plug-in held to its side of the dialogs", DialogRulesHeld},
  };
  PluginModule module;
  std::string why;
  if (!module.Load(winehost::BesideExecutable("probe.fxt"), &why)) {
    fprintf(stderr, "probe: %s\n", why.c_str());
    return 2;
  }
  int passed = 0, failed = 0;
  for (const Row& row : rows) {
    ULONGLONG start = GetTickCount64();
    std::string problem = row.check(module);
    unsigned took = static_cast<unsigned>(GetTickCount64() - start);
    printf("%s - %s (%u ms)%s%s\n", problem.empty() ? "ok" : "FAIL", row.name, took,
           problem.empty() ? "" : ": ", problem.c_str());
    ++(problem.empty() ? passed : failed);
  }
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

// A user who stops the thread: no message is pumped, only the watchdog's own
// thread can end this.
int Hang() {
  winehost::SetStepTimeout(1);
  PluginModule module;
  std::string why;
  if (!module.Load(winehost::BesideExecutable("probe.fxt"), &why)) return 2;
  ProbeUser user;
  user.dialogs.push_back([](standin::DialogDriver&) { Sleep(INFINITE); });
  Invoke(module, user, 20128);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 2 && strcmp(argv[1], "--hang") == 0) return Hang();
  return RunChecks();
}
