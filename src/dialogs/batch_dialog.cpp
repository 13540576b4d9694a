#include "dialogs/batch_dialog.h"

#include "dialogs/messages.h"
#include "dialogs/resource.h"
#include "host/host_services.h"
#include "sequence/clipboard.h"

namespace {

// The record that the open batch dialog uses; set by RunBatchDialog.
BookletSettings* batchDialogSettings = nullptr;
// Zero-based index of the proposed batch while the dialog opens, of the
// chosen batch after a copy.
int16_t selectedBatch = 0;
// Whether the user asked for a new sequence.
bool newSequenceChosen = false;

// Appends a line to a combo box.
void AddComboItem(HWND dialog, int16_t id, const char* text) {
  SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Fills the list with one line per batch and selects the proposed one.
void FillBatchList(HWND dialog) {
  for (int16_t i = 0; i < batchDialogSettings->batchCount; ++i) {
    // A line takes at most 55 bytes: two digits of a batch number and a
    // batch of at most 41 characters in an 11-character frame, and the NUL.
    char line[92];
    wsprintfA(line, "Batch %d - [%s]", static_cast<int>(i) + 1, batchDialogSettings->batches[i]);
    AddComboItem(dialog, IDC_BATCH_LIST, line);
  }
  HostSetDialogValue(dialog, IDC_BATCH_LIST, ListSelection, selectedBatch + 1);
}

// Copies the batch selected in the list to the clipboard; after the last
// batch, offers to remove all batches. Returns false when nothing was
// copied.
bool CopySelectedBatch(HWND dialog) {
  BookletSettings& settings = *batchDialogSettings;
  int16_t entry = static_cast<int16_t>(HostGetDialogValue(dialog, IDC_BATCH_LIST, ListSelection));
  // A list without a selection (entry 0) names no batch: nothing is copied
  // and the proposal stands, so that leaving the dialog keeps a valid batch.
  if (entry < 1 || entry > settings.batchCount) return false;
  selectedBatch = static_cast<int16_t>(entry - 1);
  if (!CopyTextToClipboard(settings.batches[selectedBatch])) {
    ShowClipboardError(dialog);
    return false;
  }
  if (selectedBatch == settings.batchCount - 1 && ConfirmRemoveBatches(dialog)) {
    settings.batchesPending = 0;
  }
  return true;
}

}  // namespace

bool RunBatchDialog(uint32_t invocation, BookletSettings* settings) {
  newSequenceChosen = false;
  selectedBatch = static_cast<int16_t>(settings->currentBatch + 1);
  // After the last batch, the last one is proposed again.
  if (selectedBatch >= settings->batchCount) {
    selectedBatch = static_cast<int16_t>(settings->batchCount - 1);
  }
  batchDialogSettings = settings;
  HostDialogBox(IDD_BATCHES, BatchDialogProc, invocation, kDialogBoxFourthArgument,
                kDialogBoxFifthArgument);
  settings->currentBatch = selectedBatch;
  return newSequenceChosen;
}

int16_t WINAPI BatchDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    FillBatchList(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK:
      if (CopySelectedBatch(dialog)) {
        ShowBatchCopied(dialog, selectedBatch, batchDialogSettings->batchCount);
        HostEndDialog(dialog);
      }
      break;
    case IDCANCEL:
      HostEndDialog(dialog);
      break;
    case IDC_NEW_SEQUENCE:
      newSequenceChosen = true;
      HostEndDialog(dialog);
      break;
    default:
      break;
  }
  return 0;
}
