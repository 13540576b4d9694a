/*
 * Shows each of the plug-in's message boxes, owned by the window it is given. Questions go through
 * AskYesNo, which turns a Yes/No box into a bool, while errors and notices use a single OK button
 * with an icon of their kind. The two messages that report counts format them with wsprintfA into
 * stack buffers before showing them. The refusal takes both its caption and its text from
 * refusal.h.
 */
#include "dialogs/messages.h"

namespace {

// Only a Yes answer gives true; MessageBoxA returns 0 when it fails, which therefore also reads as
// no.
bool AskYesNo(HWND owner, const char* caption, const char* text, UINT icon) {
  return MessageBoxA(owner, text, caption, MB_YESNO | icon) == IDYES;
}

}  // namespace

bool ConfirmAppendPage(HWND owner) {
  return AskYesNo(owner, "Continue?",
                  "When appending a page, all page text and graphics block ranges will be "
                  "stopped before that page. Continue?",
                  MB_ICONQUESTION);
}

void ShowRangeError(HWND owner) {
  MessageBoxA(owner, "The blank page number is out of range.", "Range error", MB_OK | MB_ICONERROR);
}

bool ConfirmNonBlankPage(HWND owner) {
  // The main dialog keeps a non-empty page as the blank page only on Yes; No leaves the dialog
  // open for another page number.
  return AskYesNo(owner, "Page is not blank",
                  "WARNING! The page assigned as blank isn't completely empty. Continue anyway?",
                  MB_ICONWARNING);
}

void ShowAppendError(HWND owner) {
  MessageBoxA(owner, "Error while trying to append a blank page to the end of the document.",
              "Append Error", MB_OK | MB_ICONERROR);
}

void ShowClipboardError(HWND owner) {
  MessageBoxA(owner, "Error while trying to copy sequence to the Clipboard.", "Clipboard error",
              MB_OK | MB_ICONERROR);
}

void ShowSequenceCreated(HWND owner) {
  MessageBoxA(owner,
              "The print sequence has now been copied to the Clipboard. Paste it (with Ctrl+V) "
              "into the 'Page Ranges' field in the Print dialog box.",
              "Sequence created", MB_OK | MB_ICONINFORMATION);
}

void ShowSequenceTooLong(HWND owner, const BookletSettings& settings) {
  MessageBoxA(owner, SequenceTooLongText(settings), kSequenceTooLongCaption, MB_OK | MB_ICONERROR);
}

void ShowBatchInformation(HWND owner, int16_t batchCount) {
  // The text has 362 characters besides the count, which takes at most 6
  // (a 16-bit number), and the NUL.
  char text[500];
  // The count fills %d, so 12 batches reads "DIVIDED INTO 12 BATCHES".
  wsprintfA(text,
            "THIS PRINT SEQUENCE HAS BEEN DIVIDED INTO %d BATCHES (due to width limitations in "
            "the Print dialog box).\n\nThe first batch has now been put in the Cliboard. Paste "
            "it (with Ctrl+V) into the 'Page Ranges' field in the Print dialog box.\n\nSelect "
            "the remaining batches by selecting the plug-in again. Don't close the current "
            "document until all batches have been printed.",
            static_cast<int>(batchCount));
  MessageBoxA(owner, text, "Batch information", MB_OK | MB_ICONINFORMATION);
}

bool ConfirmRemoveBatches(HWND owner) {
  // On Yes the batch dialog sets batchesPending to 0; on No the batches stay stored for later
  // copying.
  return AskYesNo(owner, "Remove all batches?",
                  "You have selected the last batch in the sequence. Do you want to remove all "
                  "batches now?",
                  MB_ICONQUESTION);
}

void ShowBatchCopied(HWND owner, int16_t batch, int16_t batchCount) {
  // The text has 156 characters besides the two numbers, each at most 6
  // characters (16-bit), and the NUL.
  char text[200];
  // The batch index is zero-based, so batch 0 of 3 reads "Batch number 1 (of 3)".
  wsprintfA(text,
            "Batch number %d (of %d) in the print sequence has now been copied to the "
            "Clipboard.\nPaste it (with Ctrl+V) into the 'Page Ranges' field in the Print "
            "dialog box.",
            static_cast<int>(batch) + 1, static_cast<int>(batchCount));
  MessageBoxA(owner, text, "Sequence created", MB_OK | MB_ICONINFORMATION);
}
