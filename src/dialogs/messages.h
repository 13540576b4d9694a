// Every message box the plug-in shows, owned by the open dialog. The
// questions return true only when the user answered yes.
#pragma once

#include <cstdint>

#include "booklet_settings.h"
#include "dialogs/refusal.h"
#include "win32.h"

bool ConfirmAppendPage(HWND owner);
void ShowRangeError(HWND owner);
bool ConfirmNonBlankPage(HWND owner);
void ShowAppendError(HWND owner);
void ShowClipboardError(HWND owner);
void ShowSequenceCreated(HWND owner);
// Shows the refusal of a document whose sequence cannot be handed out, in
// the words of dialogs/refusal.h.
void ShowSequenceTooLong(HWND owner, const BookletSettings& settings);
// Tells the user that the sequence was divided into `batchCount` batches.
void ShowBatchInformation(HWND owner, int16_t batchCount);
bool ConfirmRemoveBatches(HWND owner);
// Tells the user that batch number `batch` + 1 of `batchCount` was copied.
void ShowBatchCopied(HWND owner, int16_t batch, int16_t batchCount);
