// The message boxes that the plug-in opens: watched as they open, their
// caption, text, icon and buttons shown to the User, and the User's answer
// pressed.
#include <windows.h>

#include <algorithm>
#include <string>

#include "host_internal.h"
#include "wine_host.h"

namespace winehost {
namespace {

// The message box's parts, as Windows and Wine make them.
constexpr int kMessageBoxText = 0xFFFF;
constexpr int kMessageBoxIcon = 0x440;

HHOOK messageBoxHook = nullptr;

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
  if (standin::User* user = internal::ActiveUser()) {
    std::string caption = internal::WindowText(box);
    std::string text = internal::WindowText(GetDlgItem(box, kMessageBoxText));
    int chosen = user->AnswerMessageBox(caption, text, FlagsOf(box));
    // A button the box does not have cannot be pressed.
    if (HasButton(box, chosen)) answer = chosen;
  }
  PressButton(box, answer);
}

// A dialog of the thread that the host did not open for the plug-in: one of
// the plug-in's message boxes.
bool IsOtherDialog(HWND window) {
  return internal::FindRun(window) == nullptr && internal::ClassOf(window) == "#32770";
}

BOOL CALLBACK EndOtherDialog(HWND window, LPARAM) {
  if (IsOtherDialog(window)) EndDialog(window, CautiousAnswer(window));
  return TRUE;
}

// Sees every dialog of the thread once its WM_INITDIALOG has been handled.
LRESULT CALLBACK MessageBoxWatcher(int code, WPARAM wparam, LPARAM lparam) {
  const CWPRETSTRUCT* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && message->message == WM_INITDIALOG && IsOtherDialog(message->hwnd)) {
    MessageBoxOpened(message->hwnd);
  }
  return CallNextHookEx(messageBoxHook, code, wparam, lparam);
}

}  // namespace

namespace internal {

void WatchMessageBoxes() {
  if (messageBoxHook == nullptr) {
    messageBoxHook =
        SetWindowsHookExA(WH_CALLWNDPROCRET, MessageBoxWatcher, nullptr, GetCurrentThreadId());
  }
}

void EndOtherDialogs() { EnumThreadWindows(GetCurrentThreadId(), EndOtherDialog, 0); }

}  // namespace internal
}  // namespace winehost
