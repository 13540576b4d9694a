// The host's dialog services in FINALE.EXE: real modal dialogs from the
// plug-in module's own templates, handed to the User once the plug-in has
// initialised them, and the message boxes the plug-in opens, watched and
// answered for the User.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "host_internal.h"
#include "wine_host.h"

namespace winehost {
namespace {

// Posted by a dialog to itself from WM_INITDIALOG: arrives once the dialog is
// shown and its modal loop runs, which is when a user can start working.
constexpr UINT kDialogReady = WM_APP + 0x40;

// The message box's parts, as Windows and Wine make them.
constexpr int kMessageBoxText = 0xFFFF;
constexpr int kMessageBoxIcon = 0x440;

struct DialogRun {
  HostDialogProc proc;
  int templateId;
  uint32_t invocation;
  HWND window = nullptr;
  bool ended = false;
  bool handedOver = false;
};

standin::User* currentUser = nullptr;
std::vector<DialogRun*> openDialogs;  // innermost last
bool endingEverything = false;        // after a time-out, until the plug-in's call returns
HHOOK messageBoxHook = nullptr;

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

// A control of the open dialog, when it exists and is of class `className`.
HWND ControlOf(HWND dialog, int id, const char* className) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr || lstrcmpiA(ClassOf(control).c_str(), className) != 0) return nullptr;
  return control;
}

// An open dialog of the plug-in, as the user sees and handles it.
class LiveDialog : public standin::DialogDriver {
 public:
  explicit LiveDialog(DialogRun& run) : run_(run) {}

  int TemplateId() const override { return run_.templateId; }
  std::string Caption() const override { return WindowText(run_.window); }
  bool IsOpen() const override { return !run_.ended; }
  bool HasControl(int id) const override { return Control(id) != nullptr; }
  std::string ControlText(int id) const override {
    HWND control = Control(id);
    return control != nullptr ? WindowText(control) : std::string();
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
  void Abandon() override { EndRun(run_, IDCANCEL); }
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

  DialogRun& run_;
};

void HandOver(DialogRun& run) {
  if (run.handedOver) return;
  run.handedOver = true;
  if (currentUser != nullptr && !endingEverything) {
    LiveDialog dialog(run);
    Guard guard("the user's work in dialog " + std::to_string(run.templateId));
    currentUser->UseDialog(dialog);
  }
  // Nobody is going to end it: it would stay modal for ever.
  EndRun(run, IDCANCEL);
}

// The Win32 dialog procedure around the plug-in's five-argument one. The
// plug-in sees the messages from WM_INITDIALOG on, whose parameter is the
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
      internal::CallMeasuringStack(reinterpret_cast<const void*>(run->proc), arguments, 5, &left);
  if (left != 0) {
    internal::NoteFault("the dialog procedure of dialog " + std::to_string(run->templateId) +
                        " left " + std::to_string(left) + " bytes of arguments on the stack");
  }
  return (result & 0xffff) != 0;
}

// --- Message boxes ---

bool HasButton(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  return button != nullptr && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The MB_ flags that the box shows: its buttons and its icon.
unsigned FlagsOf(HWND box) {
  struct Buttons {
    unsigned type;
    int ids[3];
  };
  static const Buttons kButtons[] = {
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
      {MB_YESNO, {IDYES, IDNO, 0}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}},
      {MB_OKCANCEL, {IDOK, IDCANCEL, 0}},
      {MB_OK, {IDOK, 0, 0}},
  };
  unsigned flags = MB_OK;
  for (const Buttons& row : kButtons) {
    if (std::all_of(std::begin(row.ids), std::end(row.ids),
                    [box](int id) { return id == 0 || HasButton(box, id); })) {
      flags = row.type;
      break;
    }
  }
  struct Icon {
    unsigned flag;
    LPCSTR id;
  };
  static const Icon kIcons[] = {{MB_ICONERROR, IDI_HAND},
                                {MB_ICONQUESTION, IDI_QUESTION},
                                {MB_ICONWARNING, IDI_EXCLAMATION},
                                {MB_ICONINFORMATION, IDI_ASTERISK}};
  HICON icon =
      reinterpret_cast<HICON>(SendDlgItemMessageA(box, kMessageBoxIcon, STM_GETICON, 0, 0));
  for (const Icon& row : kIcons) {
    if (icon != nullptr && icon == LoadIconA(nullptr, row.id)) flags |= row.flag;
  }
  return flags;
}

// The answer of someone who does not know what the box is about.
int CautiousAnswer(HWND box) {
  for (int id : {IDCANCEL, IDNO, IDOK}) {
    if (HasButton(box, id)) return id;
  }
  return IDCANCEL;
}

void PressButton(HWND box, int id) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

void MessageBoxOpened(HWND box) {
  int answer = CautiousAnswer(box);
  if (currentUser != nullptr && !endingEverything) {
    std::string caption = WindowText(box);
    std::string text = WindowText(GetDlgItem(box, kMessageBoxText));
    int chosen = currentUser->AnswerMessageBox(caption, text, FlagsOf(box));
    // A button the box does not have cannot be pressed.
    if (HasButton(box, chosen)) answer = chosen;
  }
  PressButton(box, answer);
}

BOOL CALLBACK EndStrayDialog(HWND window, LPARAM) {
  if (FindRun(window) == nullptr && ClassOf(window) == "#32770") {
    EndDialog(window, CautiousAnswer(window));
  }
  return TRUE;
}

// Sees every dialog of the thread once its WM_INITDIALOG has been handled;
// the ones that are not the plug-in's are its message boxes.
LRESULT CALLBACK WatchMessageBoxes(int code, WPARAM wparam, LPARAM lparam) {
  const CWPRETSTRUCT* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && message->message == WM_INITDIALOG && FindRun(message->hwnd) == nullptr &&
      ClassOf(message->hwnd) == "#32770") {
    MessageBoxOpened(message->hwnd);
  }
  return CallNextHookEx(messageBoxHook, code, wparam, lparam);
}

}  // namespace

void SetUser(standin::User* user) {
  currentUser = user;
  if (messageBoxHook == nullptr) {
    messageBoxHook =
        SetWindowsHookExA(WH_CALLWNDPROCRET, WatchMessageBoxes, nullptr, GetCurrentThreadId());
  }
}

namespace internal {

void EndWindowsAfterTimeOut() {
  endingEverything = true;
  for (DialogRun* run : openDialogs) EndRun(*run, IDCANCEL);
  // Every other dialog of the thread too, watched or not: a message box that
  // slipped past the hook is just what may have stopped the step.
  EnumThreadWindows(GetCurrentThreadId(), EndStrayDialog, 0);
}

void CallReturned() { endingEverything = false; }

}  // namespace internal
}  // namespace winehost

using winehost::DialogRun;

extern "C" {

int32_t WINAPI HostDialogBox(uint32_t templateId, HostDialogProc proc, uint32_t invocation,
                             uint32_t, uint32_t) {
  // The template comes from the module that holds the dialog procedure,
  // whichever of the loaded plug-ins that is.
  HMODULE module = nullptr;
  if (proc == nullptr || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                             reinterpret_cast<LPCSTR>(proc), &module)) {
    fprintf(stderr, "FINALE.EXE: dialog %u: its procedure is in no loaded module\n",
            static_cast<unsigned>(templateId));
    return -1;
  }
  DialogRun run{proc, static_cast<int>(templateId), invocation};
  INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(templateId), nullptr,
                                   winehost::RunDialog, reinterpret_cast<LPARAM>(&run));
  if (result == -1) {
    fprintf(stderr, "FINALE.EXE: dialog %u cannot be opened (error %lu)\n",
            static_cast<unsigned>(templateId), GetLastError());
  } else {
    // A dialog that the plug-in ended while it was being set up was open all
    // the same: the user hears of it, closed.
    winehost::HandOver(run);
  }
  auto& open = winehost::openDialogs;
  open.erase(std::remove(open.begin(), open.end(), &run), open.end());
  return static_cast<int32_t>(result);
}

int32_t WINAPI HostEndDialog(HWND dialog) {
  if (DialogRun* run = winehost::FindRun(dialog)) {
    winehost::EndRun(*run, IDOK);
    return 1;
  }
  return EndDialog(dialog, IDOK);
}

int32_t WINAPI HostEnableDialogItem(HWND dialog, uint32_t controlId, uint32_t enable) {
  HWND control = GetDlgItem(dialog, controlId);
  if (control == nullptr) return 0;
  EnableWindow(control, enable != 0);
  return 1;
}

int32_t WINAPI HostGetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind) {
  switch (kind) {
    case ListSelection:
      // No selection (CB_ERR) reads as 0.
      return static_cast<int32_t>(SendDlgItemMessageA(dialog, controlId, CB_GETCURSEL, 0, 0)) + 1;
    case CheckBoxState:
    case RadioButtonState:
      return IsDlgButtonChecked(dialog, controlId);
    case EditInteger: {
      BOOL ok = FALSE;
      int32_t value = static_cast<int32_t>(GetDlgItemInt(dialog, controlId, &ok, TRUE));
      return ok ? value : 0;
    }
    default:
      return 0;
  }
}

int32_t WINAPI HostSetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind, int32_t value) {
  switch (kind) {
    case ListSelection:
      return SendDlgItemMessageA(dialog, controlId, CB_SETCURSEL, value - 1, 0) != CB_ERR ? 1 : 0;
    case CheckBoxState:
    case RadioButtonState:
      return CheckDlgButton(dialog, controlId, value != 0 ? BST_CHECKED : BST_UNCHECKED);
    case EditInteger:
      return SetDlgItemInt(dialog, controlId, static_cast<UINT>(value), TRUE);
    default:
      return 0;
  }
}

}  // extern "C"
