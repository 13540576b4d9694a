/*
 * Holds the table of every form, each a pattern with its place and its handler, which Forms()
 * hands out as a span. Line makes a form with only a line handler and Step one with only a step
 * handler, and a compile-time check rejects any entry that breaks this pairing. It also holds the
 * icon names for message boxes and the "expected ..., got ..." message of Outcome::Expected.
 */
#include "forms.h"

#include "handlers.h"
#include "win32_extra.h"

namespace standin {

const char* IconName(unsigned type) {
  // MB_ICONMASK keeps only the icon bits; no icon, or any other one, is reported as "none".
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONINFORMATION:
      return "info";
    default:
      return "none";
  }
}

void Outcome::Expected(const Statement& statement, const std::string& got) {
  // Expectation gives the WHAT of the message from the statement itself.
  Fail(statement.line, "expected " + Expectation(statement) + ", got " + got);
}

namespace {

// A line form gets only its line handler; its step handler stays null.
constexpr Form Line(const char* pattern, void (*handler)(LineContext&, const Statement&)) {
  return Form{pattern, FormPlace::kLine, handler, nullptr};
}

// A step form gets the place it plays in and only its step handler.
constexpr Form Step(FormPlace place, const char* pattern,
                    void (*handler)(StepContext&, const Statement&)) {
  return Form{pattern, place, nullptr, handler};
}

constexpr FormPlace kOpens = FormPlace::kDialogOpens;
constexpr FormPlace kAnswers = FormPlace::kMessageOpens;
constexpr FormPlace kIn = FormPlace::kInDialog;

// As the handlers read them, # puts a number in numbers, a quote puts a string in strings, and
// alternatives put a word in choices. Some handlers serve two forms and tell them apart by whether
// a string or number is present: clipboard, pages-changed and menu.
constexpr Form kForms[] = {
    // The open document.
    Line("document", NewDocumentLine),
    Line("pages #", PagesLine),
    Line("blank # #*", BlankLine),
    Line("text # # [hidden]", TextLine),
    Line("graphic # #", GraphicLine),
    Line("counted-a #", CountedALine),
    Line("counted-b #", CountedBLine),
    Line("item [flagged]", ItemLine),
    Line("marker #", MarkerLine),
    Line("fault save-page|none", FaultLine),
    Line("clipboard \"", ClipboardTextLine),
    Line("clipboard busy|free", ClipboardBusyLine),
    // The stored value.
    Line("stored none", StoredNoneLine),
    Line("stored fingerprint # # # # #", StoredFingerprintLine),
    Line("stored batch #1..15 \"", StoredBatchLine),
    Line("stored bytes hex*", StoredBytesLine),
    Line("stored field #", StoredFieldLine),
    // Calls of the plug-in.
    Line("init", InitLine),
    Line("invoke", InvokeLine),
    Line("terminate", TerminateLine),
    Line("reload", ReloadLine),
    // Expectations after the calls.
    Line("expect clipboard \"", ExpectClipboardLine),
    Line("expect clipboard empty", ExpectClipboardLine),
    Line("expect pages #", ExpectPagesLine),
    Line("expect page # blank|content", ExpectPageLine),
    Line("expect page # flags #", ExpectPageFlagsLine),
    Line("expect text # # #", ExpectTextLine),
    Line("expect graphic # # #", ExpectGraphicLine),
    Line("expect pages-changed #", ExpectPagesChangedLine),
    Line("expect pages-changed none", ExpectPagesChangedLine),
    Line("expect stored fingerprint # # # # #", ExpectStoredFingerprintLine),
    Line("expect stored batch #1..15 \"", ExpectStoredBatchLine),
    Line("expect stored size #", ExpectStoredSizeLine),
    Line("expect stored none", ExpectStoredNoneLine),
    Line("expect stored field #", ExpectStoredFieldLine),
    Line("expect version #", ExpectVersionLine),
    Line("expect menu # \" \" \"", ExpectMenuLine),
    Line("expect menu # none", ExpectMenuLine),
    // Inside invoke ... end.
    Step(kOpens, "dialog #", DialogStep),
    Step(kAnswers, "message \" \" info|error|warning|question ok|yes|no", MessageStep),
    Step(kAnswers, "message \" contains \" info|error|warning|question ok|yes|no",
         MessageContainsStep),
    Step(kIn, "expect # on|off|enabled|disabled", ExpectStateStep),
    Step(kIn, "expect # value #", ExpectValueStep),
    Step(kIn, "expect # selected #", ExpectSelectedStep),
    Step(kIn, "expect # lines \"*", ExpectLinesStep),
    Step(kIn, "click #", ClickStep),
    Step(kIn, "type # \"", TypeStep),
    Step(kIn, "select # #", SelectStep),
    Step(kIn, "snapshot \"", SnapshotStep),
};

// A form without the handler its place needs would be read and never played.
constexpr bool EveryFormHasItsHandler() {
  for (const Form& form : kForms) {
    bool line = form.place == FormPlace::kLine;
    // A kLine form must have a line handler and no step handler; any other place needs the
    // reverse.
    if ((form.line != nullptr) != line || (form.step != nullptr) == line) return false;
  }
  return true;
}
// Any form with the wrong handlers stops the build instead of being read and never played.
static_assert(EveryFormHasItsHandler());

}  // namespace

std::span<const Form> Forms() { return kForms; }

}  // namespace standin
