// The batch selection dialog: hands out the stored batches of a long
// sequence one at a time.
#pragma once

#include <cstdint>

#include "booklet_settings.h"
#include "win32.h"

// Runs the batch dialog (template 20129) on the record, proposing the batch
// after the one handed out last, modally. currentBatch takes the selected
// batch however the dialog was left. Returns true when the user asked for a
// new sequence (the caller then opens the main dialog).
bool RunBatchDialog(uint32_t invocation, BookletSettings* settings);

// The dialog procedure that the host calls. Returns 1 after WM_INITDIALOG,
// otherwise 0.
int16_t WINAPI BatchDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                               LPARAM unused);
