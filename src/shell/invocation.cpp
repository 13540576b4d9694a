/*
 * Offers the next pending batch only while the stored fingerprint matches; otherwise, or when the
 * batch dialog returns true, prepares document info and opens the main dialog.
 */
#include "shell/invocation.h"

#include "dialogs/batch_dialog.h"
#include "dialogs/main_dialog.h"
#include "host/document.h"

void RunInvocation(uint32_t invocation, BookletSettings* settings) {
  if (settings->batchesPending != 0 && FingerprintMatches(&settings->fingerprint)) {
    // A false answer from the batch dialog ends this pick without the main dialog.
    if (!RunBatchDialog(invocation, settings)) return;
  }
  PrepareDocumentInfo(*settings);
  RunMainDialog(invocation, settings);
}
