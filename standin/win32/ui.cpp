// Message boxes and text formatting of the native stand-in layer, and the
// fresh machine as a whole.
#include <cstdarg>
#include <cstdio>

#include "dialog_window.h"
#include "standin_win32.h"

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  standin::User* user = standin::CurrentUser();
  // With nobody to show it to, the box fails as one that cannot be created.
  if (user == nullptr) return 0;
  return user->AnswerMessageBox(caption != nullptr ? caption : "Error", text != nullptr ? text : "",
                                type);
}

int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...) {
  // wsprintf writes at most 1024 characters and the terminator.
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(out, 1025, format, args);
  va_end(args);
  if (written > 1024) written = 1024;
  return written < 0 ? 0 : written;
}

namespace standin {

void ResetWin32() {
  ResetRegistry();
  ResetClipboard();
  ResetScreen();
  SetUser(nullptr);
  ClearDialogMessages();
}

}  // namespace standin
