#include "dialogs/main_dialog.h"

#include "dialogs/messages.h"
#include "dialogs/resource.h"
#include "host/blank_pages.h"
#include "host/host_services.h"
#include "sequence/delivery.h"
#include "sequence/page_order.h"

namespace {

// The record that the open main dialog edits; set by RunMainDialog.
BookletSettings* mainDialogSettings = nullptr;

// Returns true when the check box or radio button `id` is selected.
bool IsSelected(HWND dialog, int id, DialogValueKind kind) {
  return HostGetDialogValue(dialog, id, kind) != 0;
}

// Moves the window's top-left corner to the stored position, keeping its
// size, when the position is stored and lies on the screen (bounds included).
void RestoreDialogPosition(HWND dialog, int16_t* x, int16_t* y) {
  if (*x == kNoDialogPosition || *y == kNoDialogPosition) return;
  int16_t width = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  int16_t height = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN));
  if (*x > width || *y > height || *x < 0 || *y < 0) return;
  RECT rect;
  GetWindowRect(dialog, &rect);
  MoveWindow(dialog, *x, *y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// Stores the window's top-left corner.
void RememberDialogPosition(HWND dialog, int16_t* x, int16_t* y) {
  RECT rect = {};
  GetWindowRect(dialog, &rect);
  *x = static_cast<int16_t>(rect.left);
  *y = static_cast<int16_t>(rect.top);
}

// Shows the record's choices in the controls and disables the blank-page
// controls when no blank page is needed.
void InitMainDialogControls(HWND dialog) {
  const BookletSettings& settings = *mainDialogSettings;
  HostSetDialogValue(dialog, IDC_FIRST_PASS, RadioButtonState,
                     settings.passMode == DuplexFirstPass ? 1 : 0);
  HostSetDialogValue(dialog, IDC_SECOND_PASS, RadioButtonState,
                     settings.passMode == DuplexSecondPass ? 1 : 0);
  HostSetDialogValue(dialog, IDC_SINGLE_PASS, RadioButtonState,
                     settings.passMode == SinglePass ? 1 : 0);
  HostSetDialogValue(dialog, IDC_PAIR_BACKWARDS, CheckBoxState,
                     settings.pairBackwards != 0 ? 1 : 0);
  HostSetDialogValue(dialog, IDC_BLANK_PAGE, EditInteger, settings.blankPage);
  if (settings.needsBlank == 0) {
    HostEnableDialogItem(dialog, IDC_BLANK_GROUP, 0);
    HostEnableDialogItem(dialog, IDC_BLANK_PAGE, 0);
    HostEnableDialogItem(dialog, IDC_APPEND_BLANK, 0);
  }
}

// Checks the blank page the user gave (asking when it is not blank), then
// writes the user's choices into `chosen`. Returns false, writing nothing,
// when the user must correct something.
bool ReadMainDialogControls(HWND dialog, BookletSettings* chosen) {
  // The test and the stored value concern the same 16-bit number.
  int16_t page = static_cast<int16_t>(HostGetDialogValue(dialog, IDC_BLANK_PAGE, EditInteger));
  if (chosen->needsBlank != 0) {
    if (!IsBlankPageInRange(page, chosen->pageCount)) {
      ShowRangeError(dialog);
      return false;
    }
    if (!IsPageBlank(page) && !ConfirmNonBlankPage(dialog)) return false;
  }
  chosen->blankPage = page;
  chosen->passMode = DuplexFirstPass;
  if (IsSelected(dialog, IDC_SECOND_PASS, RadioButtonState)) chosen->passMode = DuplexSecondPass;
  if (IsSelected(dialog, IDC_SINGLE_PASS, RadioButtonState)) chosen->passMode = SinglePass;
  chosen->pairBackwards = IsSelected(dialog, IDC_PAIR_BACKWARDS, CheckBoxState) ? 1 : 0;
  return true;
}

// "GO!": delivers the sequence of the user's choices and tells the user
// what came of it. The choices are tried on a copy of the record: a refused
// sequence stores nothing and leaves the dialog open, so that the user can
// pick a duplex pass or cancel.
void HandleGo(HWND dialog) {
  BookletSettings& settings = *mainDialogSettings;
  BookletSettings chosen = settings;
  if (!ReadMainDialogControls(dialog, &chosen)) return;
  switch (BuildSequence(chosen)) {
    case Delivery::Refused:
      ShowSequenceTooLong(dialog, chosen);
      return;
    case Delivery::Whole:
      ShowSequenceCreated(dialog);
      break;
    case Delivery::Batched:
      ShowBatchInformation(dialog, chosen.batchCount);
      break;
    case Delivery::ClipboardRefused:
      // The record is kept all the same: batches wait for the batch dialog.
      ShowClipboardError(dialog);
      break;
  }
  settings = chosen;
  RememberDialogPosition(dialog, &settings.dialogX, &settings.dialogY);
  HostEndDialog(dialog);
}

// "Append Blank Page": appends a page after the user agreed, proposes it as
// the blank page and disables the button.
void HandleAppendBlankPage(HWND dialog) {
  BookletSettings& settings = *mainDialogSettings;
  if (!ConfirmAppendPage(dialog)) return;
  if (!AppendBlankPage(settings.pageCount)) {
    ShowAppendError(dialog);
    return;
  }
  ++settings.pageCount;
  // The appended page becomes the proposed blank page.
  HostSetDialogValue(dialog, IDC_BLANK_PAGE, EditInteger, settings.pageCount);
  HostEnableDialogItem(dialog, IDC_APPEND_BLANK, 0);
}

}  // namespace

void RunMainDialog(uint32_t invocation, BookletSettings* settings) {
  mainDialogSettings = settings;
  HostDialogBox(IDD_MAIN, MainDialogProc, invocation, kDialogBoxFourthArgument,
                kDialogBoxFifthArgument);
}

int16_t WINAPI MainDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    RestoreDialogPosition(dialog, &mainDialogSettings->dialogX, &mainDialogSettings->dialogY);
    InitMainDialogControls(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK:
      HandleGo(dialog);
      break;
    case IDCANCEL:
      RememberDialogPosition(dialog, &mainDialogSettings->dialogX, &mainDialogSettings->dialogY);
      HostEndDialog(dialog);
      break;
    case IDC_APPEND_BLANK:
      HandleAppendBlankPage(dialog);
      break;
    default:
      break;
  }
  return 0;
}
