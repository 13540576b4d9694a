// Every message box the plug-in shows, owned by the open dialog. The two
// kinds of question return 1 only when the user answered yes.
#pragma once

#include <cstdint>

#include "win32.h"

int16_t ConfirmAppendPage(HWND owner);
void ShowRangeError(HWND owner);
int16_t ConfirmNonBlankPage(HWND owner);
void ShowAppendError(HWND owner);
void ShowClipboardError(HWND owner);
void ShowSequenceCreated(HWND owner);
void ShowSequenceTooLong(HWND owner);
// Tells the user that the sequence was divided into `batchCount` batches.
void ShowBatchInformation(HWND owner, int16_t batchCount);
int16_t ConfirmRemoveBatches(HWND owner);
// Tells the user that batch number `batch` + 1 of `batchCount` was copied.
void ShowBatchCopied(HWND owner, int16_t batch, int16_t batchCount);
