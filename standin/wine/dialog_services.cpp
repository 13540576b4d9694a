// The host's dialog services in FINALE.EXE: real modal dialogs from the
// plug-in module's own templates (live_dialog.cpp runs them and hands them to
// the User), and the values and states of their controls.
#include <windows.h>

#include <cstdio>

#include "dialog_values.h"
#include "host/host_services.h"
#include "host_internal.h"
#include "service_arguments.h"

using standin::DialogValue;
using winehost::internal::DialogRun;
using winehost::internal::EndRun;
using winehost::internal::FindRun;
using winehost::internal::ForgetRun;
using winehost::internal::HandOver;
using winehost::internal::RunDialog;

extern "C" {

int32_t WINAPI HostDialogBox(uint32_t templateId, HostDialogProc proc, uint32_t invocation,
                             uint32_t fourth, uint32_t fifth) {
  winehost::internal::NoteFault(standin::DialogBoxBreach(templateId, fourth, fifth));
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
  INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(templateId), nullptr, RunDialog,
                                   reinterpret_cast<LPARAM>(&run));
  if (result == -1) {
    fprintf(stderr, "FINALE.EXE: dialog %u cannot be opened (error %lu)\n",
            static_cast<unsigned>(templateId), GetLastError());
  } else {
    // A dialog that the plug-in ended while it was being set up was open all
    // the same: the user hears of it, closed.
    HandOver(run);
  }
  ForgetRun(run);
  return static_cast<int32_t>(result);
}

int32_t WINAPI HostEndDialog(HWND dialog) {
  if (DialogRun* run = FindRun(dialog)) {
    EndRun(*run, IDOK);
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

}  // extern "C"

namespace {

// Names a value call whose kind is not the one the host takes for the
// control it names, as the control's window class and style tell.
void CheckValueKind(const char* service, HWND dialog, uint32_t controlId, uint32_t kind) {
  HWND control = GetDlgItem(dialog, static_cast<int>(controlId));
  if (control == nullptr) return;
  char className[64] = "";
  GetClassNameA(control, className, sizeof className);
  uint32_t style = static_cast<uint32_t>(GetWindowLongA(control, GWL_STYLE));
  winehost::internal::NoteFault(standin::DialogValueBreach(
      service, controlId, kind, standin::KindOfControl(className, style)));
}

}  // namespace

extern "C" {

int32_t WINAPI HostGetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind) {
  CheckValueKind("HostGetDialogValue", dialog, controlId, kind);
  switch (static_cast<DialogValue>(kind)) {
    case DialogValue::kListSelection:
      // No selection (CB_ERR) reads as 0.
      return static_cast<int32_t>(SendDlgItemMessageA(dialog, controlId, CB_GETCURSEL, 0, 0)) + 1;
    case DialogValue::kCheckBox:
    case DialogValue::kRadioButton:
      return IsDlgButtonChecked(dialog, controlId);
    case DialogValue::kEditNumber: {
      BOOL ok = FALSE;
      int32_t value = static_cast<int32_t>(GetDlgItemInt(dialog, controlId, &ok, TRUE));
      return ok ? value : 0;
    }
    default:
      return 0;
  }
}

int32_t WINAPI HostSetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind, int32_t value) {
  CheckValueKind("HostSetDialogValue", dialog, controlId, kind);
  switch (static_cast<DialogValue>(kind)) {
    case DialogValue::kListSelection:
      return SendDlgItemMessageA(dialog, controlId, CB_SETCURSEL, value - 1, 0) != CB_ERR ? 1 : 0;
    case DialogValue::kCheckBox:
    case DialogValue::kRadioButton:
      if (!standin::IsButtonState(value)) return 0;
      return CheckDlgButton(dialog, controlId, value == 1 ? BST_CHECKED : BST_UNCHECKED);
    case DialogValue::kEditNumber:
      return SetDlgItemInt(dialog, controlId, static_cast<UINT>(value), TRUE);
    default:
      return 0;
  }
}

}  // extern "C"
