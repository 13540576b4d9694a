// The plug-in's dialogs as real Win32 dialogs under Wine: the dialog
// procedure around the plug-in's own, and the open dialog handed to the User
// as a DialogDriver once the plug-in has initialised it.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_internal.h"
#include "wine_host.h"

namespace winehost {
namespace {

// Posted by a dialog to itself from WM_INITDIALOG: arrives once the dialog is
// shown and its modal loop runs, which is when a user can start working.
constexpr UINT kDialogReady = WM_APP + 0x40;

standin::User* currentUser = nullptr;
std::vector<internal::DialogRun*> openDialogs;  // innermost last
bool endingEverything = false;  // after a time-out, until the plug-in's call returns

// A control of the open dialog, when it exists and is of class `className`.
HWND ControlOf(HWND dialog, int id, const char* className) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr || lstrcmpiA(internal::ClassOf(control).c_str(), className) != 0) {
    return nullptr;
  }
  return control;
}

// An open dialog of the plug-in, as the user sees and handles it.
class LiveDialog : public standin::DialogDriver {
 public:
  explicit LiveDialog(internal::DialogRun& run) : run_(run) {}

  int TemplateId() const override { return run_.templateId; }
  std::string Caption() const override { return internal::WindowText(run_.window); }
  bool IsOpen() const override { return !run_.ended; }
  bool HasControl(int id) const override { return Control(id) != nullptr; }
  std::string ControlText(int id) const override {
    HWND control = Control(id);
    return control != nullptr ? internal::WindowText(control) : std::string();
  }
  bool IsChecked(int id) const override {
    HWND control = ControlOf(run_.window, id, "Button");
    return control != nullptr && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  bool IsEnabled(int id) const override {
    HWND control = Control(id);
    return control != nullptr && IsWindowEnabled(control);
  }
  int Selection(int id) const override {
    HWND list = ControlOf(run_.window, id, "ComboBox");
    return list != nullptr ? static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)) + 1 : 0;
  }
  std::vector<std::string> Lines(int id) const override {
    std::vector<std::string> lines;
    HWND list = ControlOf(run_.window, id, "ComboBox");
    if (list == nullptr) return lines;
    LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::string line(SendMessageA(list, CB_GETLBTEXTLEN, i, 0) + 1, '\0');
      line.resize(SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(line.data())));
      lines.push_back(line);
    }
    return lines;
  }

  // A user can only work a control that is there and enabled.
  void Click(int id) override {
    HWND button = Usable(id, "Button");
    if (button == nullptr) return;
    Guard guard("click " + Describe(id));
    SendMessageA(button, BM_CLICK, 0, 0);
  }
  void Type(int id, const std::string& text) override {
    HWND edit = Usable(id, "Edit");
    if (edit == nullptr) return;
    Guard guard("type into " + Describe(id));
    // A single-line edit tells its parent EN_CHANGE itself.
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void Select(int id, int entry) override {
    HWND list = Usable(id, "ComboBox");
    if (list == nullptr) return;
    Guard guard("select entry " + std::to_string(entry) + " of " + Describe(id));
    // Choosing a line of a drop-down list selects it and tells the parent;
    // setting the selection alone would tell nobody.
    SendMessageA(list, CB_SETCURSEL, entry - 1, 0);
    SendMessageA(run_.window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }
  void Abandon() override { internal::EndRun(run_, IDCANCEL); }
  bool Snapshot(const std::string& name, std::string* why) override {
    Guard guard("snapshot of dialog " + std::to_string(run_.templateId));
    return internal::TakeSnapshot(run_.window, name, why);
  }

 private:
  HWND Control(int id) const { return IsOpen() ? GetDlgItem(run_.window, id) : nullptr; }
  HWND Usable(int id, const char* className) const {
    HWND control = IsOpen() ? ControlOf(run_.window, id, className) : nullptr;
    return control != nullptr && IsWindowEnabled(control) ? control : nullptr;
  }
  std::string Describe(int id) const {
    return std::to_string(id) + " in dialog " + std::to_string(run_.templateId);
  }

  internal::DialogRun& run_;
};

}  // namespace

void SetUser(standin::User* user) {
  currentUser = user;
  internal::WatchMessageBoxes();
}

namespace internal {

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(length + 1, '\0');
  text.resize(GetWindowTextA(window, text.data(), length + 1));
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

standin::User* ActiveUser() { return endingEverything ? nullptr : currentUser; }

DialogRun* FindRun(HWND window) {
  for (DialogRun* run : openDialogs) {
    if (run->window == window) return run;
  }
  return nullptr;
}

void EndRun(DialogRun& run, INT_PTR result) {
  if (run.ended) return;
  run.ended = true;
  EndDialog(run.window, result);
}

void ForgetRun(DialogRun& run) {
  openDialogs.erase(std::remove(openDialogs.begin(), openDialogs.end(), &run), openDialogs.end());
}

void HandOver(DialogRun& run) {
  if (run.handedOver) return;
  run.handedOver = true;
  if (standin::User* user = ActiveUser()) {
    LiveDialog dialog(run);
    Guard guard("the user's work in dialog " + std::to_string(run.templateId));
    user->UseDialog(dialog);
  }
  // Nobody is going to end it: it would stay modal for ever.
  EndRun(run, IDCANCEL);
}

// The plug-in sees the messages from WM_INITDIALOG on, whose parameter is the
// host's invocation argument.
INT_PTR CALLBACK RunDialog(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogRun* run = nullptr;
  if (message == WM_INITDIALOG) {
    run = reinterpret_cast<DialogRun*>(lparam);
    run->window = window;
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(run));
    openDialogs.push_back(run);
    PostMessageA(window, kDialogReady, 0, 0);
    lparam = run->invocation;
  } else {
    run = reinterpret_cast<DialogRun*>(GetWindowLongPtrA(window, DWLP_USER));
    if (run == nullptr) return FALSE;
    if (message == kDialogReady) {
      HandOver(*run);
      return TRUE;
    }
  }
  uint32_t arguments[] = {reinterpret_cast<uint32_t>(window), message, wparam,
                          static_cast<uint32_t>(lparam), 0};
  int32_t left = 0;
  uint32_t result =
      CallMeasuringStack(reinterpret_cast<const void*>(run->proc), arguments, 5, &left);
  if (left != 0) {
    NoteFault("the dialog procedure of dialog " + std::to_string(run->templateId) + " left " +
              std::to_string(left) + " bytes of arguments on the stack");
  }
  // The procedure's truth is its result's low 16 bits, and Windows acts on
  // it: after WM_INITDIALOG, TRUE lets the system set the focus; for any
  // other message, TRUE says the message was handled and FALSE leaves it to
  // the default processing. A plug-in answers 1 and 0, so any other answer
  // is a breach.
  int16_t truth = static_cast<int16_t>(result & 0xffff);
  if (truth != (message == WM_INITDIALOG ? 1 : 0)) {
    char number[8];
    wsprintfA(number, "0x%04X", message);
    NoteFault("the dialog procedure of dialog " + std::to_string(run->templateId) + " returned " +
              std::to_string(truth) + " for message " + number +
              " (1 after WM_INITDIALOG, 0 for every other message)");
  }
  return truth != 0;
}

void EndWindowsAfterTimeOut() {
  endingEverything = true;
  for (DialogRun* run : openDialogs) EndRun(*run, IDCANCEL);
  // Every other dialog of the thread too, watched or not: a message box that
  // slipped past the watcher is just what may have stopped the step.
  EndOtherDialogs();
}

void CallReturned() { endingEverything = false; }

}  // namespace internal
}  // namespace winehost
