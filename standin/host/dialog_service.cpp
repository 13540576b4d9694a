// The host's dialog services in the native stand-in host: a dialog is a
// DialogWindow built from the template in the plug-in's module, handed to
// the User once the plug-in has initialised it, and run until the plug-in
// ends it.
#include <string>

#include "dialog_values.h"
#include "dialog_window.h"
#include "host/host_services.h"
#include "service_arguments.h"
#include "standin_document.h"

using standin::CountHostCall;
using standin::DialogValue;
using standin::DialogWindow;
using standin::HostService;

int32_t WINAPI HostDialogBox(uint32_t templateId, HostDialogProc proc, uint32_t invocation,
                             uint32_t fourth, uint32_t fifth) {
  CountHostCall(HostService::kDialogBox);
  standin::NoteBreach(standin::DialogBoxBreach(templateId, fourth, fifth));
  // The template comes from the module that holds the dialog procedure,
  // whichever of the loaded modules that is.
  standin::DialogTemplate dialog;
  if (proc == nullptr ||
      !standin::LoadDialogTemplate(reinterpret_cast<const void*>(proc), templateId, &dialog)) {
    return -1;
  }
  // The plug-in's procedure answers with a 16-bit truth; the window takes it
  // as its DLGPROC's result.
  DialogWindow window(dialog, [proc](HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    return static_cast<INT_PTR>(proc(handle, message, wparam, lparam, 0));
  });
  window.Create(invocation);
  if (window.IsOpen()) {
    if (standin::User* user = standin::CurrentUser()) user->UseDialog(window);
  }
  // A dialog that nobody ends would be modal for ever; here it is left.
  window.Destroy();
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

namespace {

// Names a value call whose kind is not the one the host takes for the
// control it names.
void CheckValueKind(const char* service, const DialogWindow& window, uint32_t controlId,
                    uint32_t kind) {
  const standin::ControlTemplate* control = window.ControlSource(controlId);
  standin::NoteBreach(standin::DialogValueBreach(
      service, controlId, kind, standin::KindOfControl(control->className, control->style)));
}

}  // namespace

int32_t WINAPI HostGetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind) {
  CountHostCall(HostService::kGetDialogValue);
  DialogWindow* window = DialogWindow::FromHandle(dialog);
  if (window == nullptr || !window->HasControl(controlId)) return 0;
  CheckValueKind("HostGetDialogValue", *window, controlId, kind);
  switch (static_cast<DialogValue>(kind)) {
    case DialogValue::kListSelection:
      return window->SelectionIndex(controlId) + 1;
    case DialogValue::kCheckBox:
    case DialogValue::kRadioButton:
      return window->IsChecked(controlId) ? 1 : 0;
    case DialogValue::kEditNumber:
      return standin::ReadDialogInteger(window->ControlText(controlId));
    default:
      return 0;
  }
}

int32_t WINAPI HostSetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind, int32_t value) {
  CountHostCall(HostService::kSetDialogValue);
  DialogWindow* window = DialogWindow::FromHandle(dialog);
  if (window == nullptr || !window->HasControl(controlId)) return 0;
  CheckValueKind("HostSetDialogValue", *window, controlId, kind);
  switch (static_cast<DialogValue>(kind)) {
    case DialogValue::kListSelection:
      window->SetSelectionIndex(controlId, value - 1);
      return 1;
    case DialogValue::kCheckBox:
    case DialogValue::kRadioButton:
      if (!standin::IsButtonState(value)) return 0;
      window->SetChecked(controlId, value == 1);
      return 1;
    case DialogValue::kEditNumber:
      window->SetText(controlId, std::to_string(value));
      return 1;
    default:
      return 0;
  }
}
