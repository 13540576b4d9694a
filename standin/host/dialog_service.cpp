// The host's dialog services in the native stand-in host: a dialog is a
// DialogWindow built from the template in the plug-in's module, handed to
// the User once the plug-in has initialised it, and run until the plug-in
// ends it.
#include <string>

#include "dialog_window.h"
#include "host/host_services.h"
#include "standin_document.h"

using standin::CountHostCall;
using standin::DialogWindow;
using standin::HostService;

int32_t WINAPI HostDialogBox(uint32_t templateId, HostDialogProc proc, uint32_t, uint32_t,
                             uint32_t) {
  CountHostCall(HostService::kDialogBox);
  // The template comes from the module that holds the dialog procedure,
  // whichever of the loaded modules that is.
  standin::DialogTemplate dialog;
  if (proc == nullptr ||
      !standin::LoadDialogTemplate(reinterpret_cast<const void*>(proc), templateId, &dialog)) {
    return -1;
  }
  DialogWindow window(dialog, [proc](HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    proc(handle, message, wparam, lparam, 0);
  });
  proc(window.Handle(), WM_INITDIALOG, 0, 0, 0);
  if (window.IsOpen()) {
    if (standin::User* user = standin::CurrentUser()) user->UseDialog(window);
  }
  // A dialog that nobody ends would be modal for ever; here it is left.
  if (window.IsOpen()) window.Abandon();
  return 1;
}

int32_t WINAPI HostEndDialog(HWND dialog) {
  CountHostCall(HostService::kEndDialog);
  DialogWindow* window = DialogWindow::FromHandle(dialog);
  if (window == nullptr) return 0;
  window->End();
  return 1;
}

int32_t WINAPI HostEnableDialogItem(HWND dialog, uint32_t controlId, uint32_t enable) {
  CountHostCall(HostService::kEnableDialogItem);
  DialogWindow* window = DialogWindow::FromHandle(dialog);
  return window != nullptr && window->SetEnabled(controlId, enable != 0) ? 1 : 0;
}

int32_t WINAPI HostGetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind) {
  CountHostCall(HostService::kGetDialogValue);
  DialogWindow* window = DialogWindow::FromHandle(dialog);
  if (window == nullptr || !window->HasControl(controlId)) return 0;
  switch (kind) {
    case ListSelection:
      return window->SelectionIndex(controlId) + 1;
    case CheckBoxState:
    case RadioButtonState:
      return window->IsChecked(controlId) ? 1 : 0;
    case EditInteger:
      return standin::ReadDialogInteger(window->ControlText(controlId));
    default:
      return 0;
  }
}

int32_t WINAPI HostSetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind, int32_t value) {
  CountHostCall(HostService::kSetDialogValue);
  DialogWindow* window = DialogWindow::FromHandle(dialog);
  if (window == nullptr || !window->HasControl(controlId)) return 0;
  switch (kind) {
    case ListSelection:
      window->SetSelectionIndex(controlId, value - 1);
      return 1;
    case CheckBoxState:
    case RadioButtonState:
      window->SetChecked(controlId, value != 0);
      return 1;
    case EditInteger:
      window->SetText(controlId, std::to_string(value));
      return 1;
    default:
      return 0;
  }
}
