// The batch selection dialog, for what the user stories cannot see of it:
// what its procedure answers the host, and a host that reports no selection.
#include "dialogs/batch_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_user.h"

namespace {

using BatchDialogProcedure = DialogTest;

// Every path through the dialog, each message of the dialog's life.
TEST_F(BatchDialogProcedure, IsOneAfterInitialisationAndZeroForEveryOtherMessage) {
  const DialogPath paths[] = {
      // clang-format off
      /* path pages clipboardBusy acts answers boxes */
      {"copy the proposed one", 0, false, {Click(1)}, {}, {"Sequence created"}},
      {"pick the last, copy, remove all", 0, false, {Select(152, 3), Click(1)}, {IDYES},
       {"Remove all batches?", "Sequence created"}},
      {"copy, clipboard held, cancel", 0, true, {Click(1), Click(2)}, {}, {"Clipboard error"}},
      {"new sequence", 0, false, {Click(153)}, {}, {}},
      {"cancel", 0, false, {Click(2)}, {}, {}},
      // clang-format on
  };
  for (const DialogPath& path : paths) {
    WalkAndCheckTruths(user_, 20129, path, [] {
      BookletSettings settings = BatchDialogRecord();
      RunBatchDialog(0, &settings);
    });
  }
}

using BatchDialogSelection = DialogTest;

TEST_F(BatchDialogSelection, NoSelectionCopiesNothingAndKeepsTheProposal) {
  BookletSettings settings = BatchDialogRecord();
  standin::SetClipboardText("before");
  bool stayedOpen = false;
  user_.onDialog = [&](standin::DialogDriver& dialog) {
    auto& window = static_cast<standin::DialogWindow&>(dialog);
    window.SetSelectionIndex(152, -1);  // a host that reports no selection
    dialog.Click(IDOK);
    stayedOpen = dialog.IsOpen();
    dialog.Click(IDCANCEL);
  };
  EXPECT_EQ(RunBatchDialog(0, &settings), 0);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(user_.boxes.empty());
  std::string clipboard;
  ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
  EXPECT_EQ(clipboard, "before");
  EXPECT_EQ(settings.currentBatch, 1);  // the proposal, not an index of no batch
  EXPECT_EQ(settings.batchesPending, 1);
}

}  // namespace
