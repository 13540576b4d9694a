// What one pick of the menu item opens: the batch dialog while batches are
// pending for the document still open, the main dialog otherwise or when the
// user asks there for a new sequence, with the document looked at afresh
// just before the main dialog opens; each dialog is handed the host's
// invocation argument.
#include "shell/invocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_window.h"
#include "host/document.h"
#include "standin_fixture.h"

namespace {

constexpr uint32_t kInvocation = 0x5EED;

// A user who presses `batchButton` in the batch dialog and Cancel in the
// main dialog, noting which dialogs opened.
class Picker : public standin::User {
 public:
  explicit Picker(int batchButton) : batchButton_(batchButton) {}
  std::vector<int> opened;

  void UseDialog(standin::DialogDriver& dialog) override {
    opened.push_back(dialog.TemplateId());
    dialog.Click(dialog.TemplateId() == 20129 ? batchButton_ : IDCANCEL);
  }
  int AnswerMessageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }

 private:
  int batchButton_;
};

using Invocation = FreshStandins;

TEST_F(Invocation, OpensTheBatchDialogOnlyForTheDocumentItsBatchesWereMadeFor) {
  struct Case {
    const char* name;
    int16_t pending;    // batchesPending
    bool sameDocument;  // the fingerprint is the open document's
    int batchButton;    // pressed in the batch dialog
    std::vector<int> opened;
  };
  const Case cases[] = {
      /* name                                pending same  button opened */
      {"nothing pending", 0, true, IDCANCEL, {20128}},
      {"pending, cancelled", 1, true, IDCANCEL, {20129}},
      {"pending, the next batch copied", 1, true, IDOK, {20129}},
      {"pending, a new sequence asked for", 1, true, 153, {20129, 20128}},
      {"pending for another document", 1, false, IDCANCEL, {20128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetWin32();
    standin::ResetHost();
    standin::SetPages(40);
    standin::SetBlank(40);
    BookletSettings settings{};
    settings.batchesPending = c.pending;
    settings.batchCount = 3;
    strcpy(settings.batches[0], "1,2");
    strcpy(settings.batches[1], "3,4");
    strcpy(settings.batches[2], "5,6");
    CaptureFingerprint(&settings.fingerprint);
    if (!c.sameDocument) standin::SetPages(41);
    // Facts of an earlier document, which only a fresh look replaces.
    settings.pageCount = 7;
    settings.blankPage = 3;
    settings.needsBlank = 1;
    Picker user(c.batchButton);
    standin::SetUser(&user);

    RunInvocation(kInvocation, &settings);

    EXPECT_EQ(user.opened, c.opened);
    bool mainOpened = c.opened.back() == 20128;
    int16_t pages = c.sameDocument ? 40 : 41;
    EXPECT_EQ(settings.pageCount, mainOpened ? pages : 7);
    EXPECT_EQ(settings.blankPage, mainOpened ? 40 : 3);
    EXPECT_EQ(settings.needsBlank, mainOpened ? (pages % 4 != 0 ? 1 : 0) : 1);
    // Every dialog was handed the host's argument when it opened.
    std::vector<int> initialised;
    for (const standin::DialogMessage& m : standin::DialogMessages()) {
      if (m.message != WM_INITDIALOG) continue;
      initialised.push_back(m.templateId);
      EXPECT_EQ(m.lparam, static_cast<LPARAM>(kInvocation)) << "dialog " << m.templateId;
    }
    EXPECT_EQ(initialised, c.opened);
  }
}

}  // namespace
