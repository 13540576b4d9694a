// Every message box the plug-in shows: its caption, text, icon and buttons,
// what a question returns for each answer, and the refusal's text, which
// fits the document it refuses.
#include "dialogs/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_user.h"
#include "sequence/batches.h"
#include "win32_extra.h"

namespace {

using MessageBoxes = DialogTest;

TEST_F(MessageBoxes, EachHasItsCaptionIconAndButtons) {
  struct Case {
    const char* caption;
    std::function<int16_t()> show;  // returns the question's answer; 0 for a notice
    unsigned type;
    const char* contains;  // a part of the text that varies or matters most
  };
  // A notice, which has nothing to return.
  auto notice = [](std::function<void()> show) {
    return [show] {
      show();
      return int16_t{0};
    };
  };
  const Case cases[] = {
      /* caption                show                           type  contains */
      {"Continue?", [] { return ConfirmAppendPage(nullptr); }, MB_YESNO | MB_ICONQUESTION,
       "all page text and graphics block ranges will be stopped before that page"},
      {"Range error", notice([] { ShowRangeError(nullptr); }), MB_OK | MB_ICONERROR,
       "out of range"},
      {"Page is not blank", [] { return ConfirmNonBlankPage(nullptr); }, MB_YESNO | MB_ICONWARNING,
       "isn't completely empty. Continue anyway?"},
      {"Append Error", notice([] { ShowAppendError(nullptr); }), MB_OK | MB_ICONERROR,
       "append a blank page"},
      {"Clipboard error", notice([] { ShowClipboardError(nullptr); }), MB_OK | MB_ICONERROR,
       "copy sequence to the Clipboard"},
      {"Sequence created", notice([] { ShowSequenceCreated(nullptr); }), MB_OK | MB_ICONINFORMATION,
       "Paste it (with Ctrl+V) into the 'Page Ranges' field"},
      {"Batch information", notice([] { ShowBatchInformation(nullptr, 12); }),
       MB_OK | MB_ICONINFORMATION, "DIVIDED INTO 12 BATCHES"},
      {"Remove all batches?", [] { return ConfirmRemoveBatches(nullptr); },
       MB_YESNO | MB_ICONQUESTION, "You have selected the last batch"},
      {"Sequence created", notice([] { ShowBatchCopied(nullptr, 2, 15); }),
       MB_OK | MB_ICONINFORMATION, "Batch number 3 (of 15)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    bool question = (c.type & MB_TYPEMASK) == MB_YESNO;
    // A question counts only a yes as yes.
    for (int answer : {IDYES, IDNO, IDOK, IDCANCEL}) {
      SCOPED_TRACE(answer);
      user_.shown.clear();
      user_.answers = {answer};
      EXPECT_EQ(c.show(), question && answer == IDYES ? 1 : 0);
      ASSERT_EQ(user_.shown.size(), 1u);
      EXPECT_EQ(user_.shown[0].caption, c.caption);
      EXPECT_EQ(user_.shown[0].type, c.type);
      EXPECT_NE(user_.shown[0].text.find(c.contains), std::string::npos) << user_.shown[0].text;
    }
  }
}

TEST(SequenceTooLongText, AdvisesDuplexPassesOnlyWhenTheyFit) {
  const std::string twoPasses =
      "The print sequence for this document is too long: it would need more than 15 batches. "
      "Print the booklet in two duplex passes, or divide the score into smaller documents.";
  const std::string divide =
      "The print sequence for this document is too long: printed in two duplex passes, one of "
      "them would need more than 15 batches. Divide the score into smaller documents.";
  struct Case {
    int16_t pages, blank, pass;
    bool backwards;
    const std::string& text;
  };
  const Case cases[] = {
      /* pages blank pass backwards text */
      {181, 181, SinglePass, false, twoPasses},
      {332, 332, SinglePass, true, twoPasses},
      {333, 333, SinglePass, false, divide},
      {333, 333, DuplexFirstPass, false, divide},
      {333, 333, DuplexSecondPass, true, divide},
      {2000, 2000, DuplexSecondPass, false, divide},
      // The first duplex pass alone would fit, the second would not: the
      // text must be true of either.
      {333, 1, DuplexFirstPass, false, divide},
      {333, 1, DuplexSecondPass, false, divide},
      {333, 1, SinglePass, false, divide},
  };
  for (const Case& c : cases) {
    BookletSettings settings{};
    settings.pageCount = c.pages;
    settings.blankPage = c.blank;
    settings.passMode = c.pass;
    settings.pairBackwards = c.backwards ? 1 : 0;
    SCOPED_TRACE(testing::Message()
                 << c.pages << " pages, blank " << c.blank << ", pass " << c.pass);
    EXPECT_EQ(SequenceFits(settings), 0);
    EXPECT_EQ(SequenceTooLongText(settings), c.text);
  }
  EXPECT_STREQ(kSequenceTooLongCaption, "Sequence too long");
}

}  // namespace
