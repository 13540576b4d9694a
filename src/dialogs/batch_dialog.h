// The batch selection dialog: hands out the stored batches of a long
// sequence one at a time.
#pragma once

#include <cstdint>

#include "booklet_settings.h"
#include "win32.h"

// The record that the open batch dialog uses; set by RunBatchDialog.
extern BookletSettings* batchDialogSettings;
// Zero-based index of the proposed batch while the dialog opens, of the
// chosen batch after a copy.
extern int16_t selectedBatch;
// 1 when the user asked for a new sequence.
extern int16_t newSequenceChosen;

// Runs the batch dialog (template 20129) on the record, proposing the batch
// after the one handed out last, modally. currentBatch takes the selected
// batch however the dialog was left. Returns 1 when the user asked for a new
// sequence (the caller then opens the main dialog), otherwise 0.
int16_t RunBatchDialog(uint32_t invocation, BookletSettings* settings);

// The dialog procedure that the host calls. Returns 1 after WM_INITDIALOG,
// otherwise 0.
int16_t WINAPI BatchDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                               LPARAM unused);

// Fills the list with one line per batch and selects the proposed one.
void FillBatchList(HWND dialog);

// Copies the batch selected in the list to the clipboard; after the last
// batch, offers to remove all batches. Returns 0 when nothing was copied.
int16_t CopySelectedBatch(HWND dialog);

// Appends a line to a combo box.
void AddComboItem(HWND dialog, int16_t id, const char* text);
