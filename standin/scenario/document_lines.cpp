// The lines about the open document and the clipboard: how a scenario sets
// them up before the calls, and what it expects of them after.
#include <string>
#include <vector>

#include "handlers.h"
#include "scenario_host.h"
#include "standin_document.h"

namespace standin {

namespace {

// The statement's number `index` as the 16-bit value the host keeps.
int16_t Short(const Statement& statement, size_t index) {
  // Truncates to 16 bits, so 70000 becomes 4464 (70000 - 65536).
  return static_cast<int16_t>(statement.arguments.numbers[index]);
}

// The range an expectation `expect text|graphic K START END` names, against
// the one the document has.
void ExpectRange(LineContext& context, const Statement& s, const std::optional<Range>& range) {
  // numbers[0] is K, the range's index; numbers[1] and numbers[2] are its expected start and end.
  const std::vector<int64_t>& n = s.arguments.numbers;
  // A range that does not exist fails before start and end are compared.
  if (!range) return context.outcome.Expected(s, "no such range");
  if (range->start != n[1] || range->end != n[2]) {
    context.outcome.Expected(s, std::to_string(range->start) + " " + std::to_string(range->end));
  }
}

}  // namespace

void NewDocumentLine(LineContext&, const Statement&) { NewDocument(); }

void PagesLine(LineContext&, const Statement& s) { SetPages(Short(s, 0)); }

void BlankLine(LineContext& context, const Statement& s) {
  // Every listed page is tried, even after a missing one; the Outcome keeps only the first
  // failure.
  for (int64_t page : s.arguments.numbers) {
    if (!SetBlank(static_cast<int16_t>(page))) {
      context.outcome.Fail(s.line, "expected page " + std::to_string(page) + " to exist, got none");
    }
  }
}

void TextLine(LineContext&, const Statement& s) {
  // The optional hidden word in the statement marks the text as hidden.
  AddText(Short(s, 0), Short(s, 1), !s.arguments.choices.empty());
}

void GraphicLine(LineContext&, const Statement& s) { AddGraphic(Short(s, 0), Short(s, 1)); }

void CountedALine(LineContext&, const Statement& s) { SetCountedA(Short(s, 0)); }

void CountedBLine(LineContext&, const Statement& s) { SetCountedB(Short(s, 0)); }

// The optional flagged word marks the item as flagged.
void ItemLine(LineContext&, const Statement& s) { AddItem(!s.arguments.choices.empty()); }

void MarkerLine(LineContext&, const Statement& s) { SetMarker(Short(s, 0)); }

void FaultLine(LineContext&, const Statement& s) {
  // The form allows only none or save-page: none clears the faults, save-page makes saves of page
  // records fail.
  if (s.arguments.choices[0] == "none") {
    ClearFaults();
  } else {
    FailSaves(PageRecord::kTag);
  }
}

void ClipboardTextLine(LineContext& context, const Statement& s) {
  context.host.SetClipboardText(s.arguments.strings[0]);
}

void ClipboardBusyLine(LineContext& context, const Statement& s) {
  context.host.SetClipboardBusy(s.arguments.choices[0] == "busy");
}

void ExpectClipboardLine(LineContext& context, const Statement& s) {
  std::string text;
  bool present = context.host.ReadClipboardText(&text);
  bool wantEmpty = s.arguments.strings.empty();
  // With no string the clipboard must hold nothing; with one it must hold exactly that text.
  bool held = wantEmpty ? !present : present && text == s.arguments.strings[0];
  if (!held) context.outcome.Expected(s, present ? Quote(text) : "empty");
}

void ExpectPagesLine(LineContext& context, const Statement& s) {
  int16_t pages = PageCount();
  // The document's 16-bit count is compared with the statement's 64-bit number.
  if (pages != s.arguments.numbers[0]) context.outcome.Expected(s, std::to_string(pages));
}

void ExpectPageLine(LineContext& context, const Statement& s) {
  PageState state = PageStateOf(Short(s, 0));
  // Pages outside the document are reported as "no such page", so a missing page matches neither
  // blank nor content.
  std::string got = state == PageState::kMissing ? "no such page"
                    : state == PageState::kBlank ? "blank"
                                                 : "content";
  if (got != s.arguments.choices[0]) context.outcome.Expected(s, got);
}

void ExpectPageFlagsLine(LineContext& context, const Statement& s) {
  std::optional<int16_t> flags = PageFlags(Short(s, 0));
  // A missing page fails before its flags are compared.
  if (!flags) return context.outcome.Expected(s, "no such page");
  if (*flags != s.arguments.numbers[1]) context.outcome.Expected(s, std::to_string(*flags));
}

void ExpectTextLine(LineContext& context, const Statement& s) {
  ExpectRange(context, s, TextRange(static_cast<int>(s.arguments.numbers[0])));
}

void ExpectGraphicLine(LineContext& context, const Statement& s) {
  ExpectRange(context, s, GraphicRange(static_cast<int>(s.arguments.numbers[0])));
}

void ExpectPagesChangedLine(LineContext& context, const Statement& s) {
  std::optional<int16_t> page = PagesChanged();
  // Without a number the document must report no changed page; with one, it must report exactly
  // that page.
  bool held = s.arguments.numbers.empty() ? !page : page && *page == s.arguments.numbers[0];
  if (!held) context.outcome.Expected(s, page ? std::to_string(*page) : "none");
}

}  // namespace standin
