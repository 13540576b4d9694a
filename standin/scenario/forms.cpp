#include "forms.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <vector>

#include "booklet_settings.h"
#include "host/record_io.h"
#include "scenario_host.h"
#include "scripted_user.h"
#include "standin_document.h"
#include "user.h"
#include "win32_extra.h"

namespace standin {

const char* IconName(unsigned type) {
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
  Fail(statement.line, "expected " + Expectation(statement) + ", got " + got);
}

namespace {

// What the host hands the plug-in when it invokes it; the plug-in passes it on.
constexpr uint32_t kInvocationArgument = 0x5EED;

// --- The stored value, laid out as the settings record -----------------------

constexpr size_t kFingerprintFields[] = {
    offsetof(BookletSettings, fingerprint) + offsetof(DocumentFingerprint, itemCount),
    offsetof(BookletSettings, fingerprint) + offsetof(DocumentFingerprint, countA),
    offsetof(BookletSettings, fingerprint) + offsetof(DocumentFingerprint, countB),
    offsetof(BookletSettings, fingerprint) + offsetof(DocumentFingerprint, pageCount),
    offsetof(BookletSettings, fingerprint) + offsetof(DocumentFingerprint, hasMarker),
};

// Where batch `number` (from 1) lies in the stored value.
size_t BatchOffset(int64_t number) {
  return offsetof(BookletSettings, batches) + kBatchSlotSize * static_cast<size_t>(number - 1);
}

// A 16-bit field of a stored value; nothing when the value is too short to
// hold it.
std::optional<int16_t> StoredField(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset + 2 > bytes.size()) return std::nullopt;
  return ReadField(bytes.data(), static_cast<int>(offset));
}

// Sets a 16-bit field, lengthening the value with zeros to hold it.
void SetStoredField(std::vector<uint8_t>* bytes, size_t offset, int64_t value) {
  if (bytes->size() < offset + 2) bytes->resize(offset + 2, 0);
  WriteField(bytes->data(), static_cast<int>(offset), static_cast<int16_t>(value));
}

// A field as "got ..." reports it, in a stored value of `size` bytes.
std::string Got(const std::optional<int16_t>& field, size_t size) {
  return field ? std::to_string(*field) : "no such field in " + std::to_string(size) + " bytes";
}

// The statement's number `index` as the 16-bit value the host keeps.
int16_t Short(const Statement& statement, size_t index) {
  return static_cast<int16_t>(statement.arguments.numbers[index]);
}

// --- The open document ------------------------------------------------------

void NewDocumentLine(LineContext&, const Statement&) { NewDocument(); }

void PagesLine(LineContext&, const Statement& s) { SetPages(Short(s, 0)); }

void BlankLine(LineContext& context, const Statement& s) {
  for (int64_t page : s.arguments.numbers) {
    if (!SetBlank(static_cast<int16_t>(page))) {
      context.outcome.Fail(s.line, "expected page " + std::to_string(page) + " to exist, got none");
    }
  }
}

void TextLine(LineContext&, const Statement& s) {
  AddText(Short(s, 0), Short(s, 1), !s.arguments.choices.empty());
}

void GraphicLine(LineContext&, const Statement& s) { AddGraphic(Short(s, 0), Short(s, 1)); }

void CountedALine(LineContext&, const Statement& s) { SetCountedA(Short(s, 0)); }

void CountedBLine(LineContext&, const Statement& s) { SetCountedB(Short(s, 0)); }

void ItemLine(LineContext&, const Statement& s) { AddItem(!s.arguments.choices.empty()); }

void MarkerLine(LineContext&, const Statement& s) { SetMarker(Short(s, 0)); }

void FaultLine(LineContext&, const Statement& s) {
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

// --- The stored value ---------------------------------------------------------

void StoredNoneLine(LineContext& context, const Statement&) { context.host.DeleteStoredValue(); }

void StoredBytesLine(LineContext& context, const Statement& s) {
  context.host.WriteStoredValue(s.arguments.bytes);
}

// The stored value to change one part of: a zero one when there is none.
std::vector<uint8_t> StoredOrZero(ScenarioHost& host) {
  std::vector<uint8_t> bytes;
  if (!host.ReadStoredValue(&bytes)) bytes.assign(sizeof(BookletSettings), 0);
  return bytes;
}

void StoredFingerprintLine(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes = StoredOrZero(context.host);
  for (size_t i = 0; i < std::size(kFingerprintFields); ++i) {
    SetStoredField(&bytes, kFingerprintFields[i], s.arguments.numbers[i]);
  }
  context.host.WriteStoredValue(bytes);
}

void StoredBatchLine(LineContext& context, const Statement& s) {
  const std::string& text = s.arguments.strings[0];
  if (text.size() > kBatchSlotSize) {
    context.outcome.Fail(s.line, "expected a batch of at most " + std::to_string(kBatchSlotSize) +
                                     " characters, got " + std::to_string(text.size()));
    return;
  }
  std::vector<uint8_t> bytes = StoredOrZero(context.host);
  size_t slot = BatchOffset(s.arguments.numbers[0]);
  if (bytes.size() < slot + kBatchSlotSize) bytes.resize(slot + kBatchSlotSize, 0);
  std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(slot), kBatchSlotSize, 0);
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<ptrdiff_t>(slot));
  context.host.WriteStoredValue(bytes);
}

void StoredFieldLine(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes = StoredOrZero(context.host);
  SetStoredField(&bytes, StoredFieldOffset(s.arguments.choices[0]), s.arguments.numbers[0]);
  context.host.WriteStoredValue(bytes);
}

// --- Calls of the plug-in ----------------------------------------------------

void InitLine(LineContext& context, const Statement&) {
  context.transcript << "host initialises the plug-in\n";
  context.host.Plugin().Init(0, 0);
}

void InvokeLine(LineContext& context, const Statement& s) {
  context.transcript << "user picks the menu item\n";
  ScriptedUser user(s, context.transcript, context.outcome);
  context.host.SetUser(&user);
  context.host.Plugin().Invoke(kInvocationArgument, 0, 0, 0);
  context.host.SetUser(nullptr);
  user.Finish();
  std::string text;
  context.transcript << "clipboard: "
                     << (context.host.ReadClipboardText(&text) ? Quote(text) : "empty") << "\n";
}

void TerminateLine(LineContext& context, const Statement&) {
  LONG status = context.host.Plugin().Terminate(0);
  context.transcript << "host terminates the plug-in: status " << status << "\n";
}

void ReloadLine(LineContext& context, const Statement& s) {
  context.transcript << "host restarts: the module is unloaded and loaded again\n";
  context.host.UnloadPlugin();
  std::string error;
  if (!context.host.LoadPlugin(&error)) {
    context.outcome.Fail(s.line, "expected the module to load, got " + error);
  }
}

// --- Expectations after the calls ---------------------------------------------

void ExpectClipboardLine(LineContext& context, const Statement& s) {
  std::string text;
  bool present = context.host.ReadClipboardText(&text);
  bool wantEmpty = s.arguments.strings.empty();
  bool held = wantEmpty ? !present : present && text == s.arguments.strings[0];
  if (!held) context.outcome.Expected(s, present ? Quote(text) : "empty");
}

void ExpectPagesLine(LineContext& context, const Statement& s) {
  int16_t pages = PageCount();
  if (pages != s.arguments.numbers[0]) context.outcome.Expected(s, std::to_string(pages));
}

void ExpectPageLine(LineContext& context, const Statement& s) {
  PageState state = PageStateOf(Short(s, 0));
  std::string got = state == PageState::kMissing ? "no such page"
                    : state == PageState::kBlank ? "blank"
                                                 : "content";
  if (got != s.arguments.choices[0]) context.outcome.Expected(s, got);
}

void ExpectPageFlagsLine(LineContext& context, const Statement& s) {
  std::optional<int16_t> flags = PageFlags(Short(s, 0));
  if (!flags) return context.outcome.Expected(s, "no such page");
  if (*flags != s.arguments.numbers[1]) context.outcome.Expected(s, std::to_string(*flags));
}

void ExpectRange(LineContext& context, const Statement& s, const std::optional<Range>& range) {
  const std::vector<int64_t>& n = s.arguments.numbers;
  if (!range) return context.outcome.Expected(s, "no such range");
  if (range->start != n[1] || range->end != n[2]) {
    context.outcome.Expected(s, std::to_string(range->start) + " " + std::to_string(range->end));
  }
}

void ExpectTextLine(LineContext& context, const Statement& s) {
  ExpectRange(context, s, TextRange(static_cast<int>(s.arguments.numbers[0])));
}

void ExpectGraphicLine(LineContext& context, const Statement& s) {
  ExpectRange(context, s, GraphicRange(static_cast<int>(s.arguments.numbers[0])));
}

void ExpectPagesChangedLine(LineContext& context, const Statement& s) {
  std::optional<int16_t> page = PagesChanged();
  bool held = s.arguments.numbers.empty() ? !page : page && *page == s.arguments.numbers[0];
  if (!held) context.outcome.Expected(s, page ? std::to_string(*page) : "none");
}

void ExpectStoredNoneLine(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes;
  if (context.host.ReadStoredValue(&bytes)) {
    context.outcome.Expected(s, std::to_string(bytes.size()) + " bytes");
  }
}

// The stored value that an expectation reads; nothing, with the failure
// noted, when there is none.
std::optional<std::vector<uint8_t>> StoredFor(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes;
  if (context.host.ReadStoredValue(&bytes)) return bytes;
  context.outcome.Expected(s, "no stored value");
  return std::nullopt;
}

void ExpectStoredSizeLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (bytes && bytes->size() != static_cast<size_t>(s.arguments.numbers[0])) {
    context.outcome.Expected(s, std::to_string(bytes->size()));
  }
}

void ExpectStoredFingerprintLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (!bytes) return;
  std::string got;
  bool same = true;
  for (size_t i = 0; i < std::size(kFingerprintFields); ++i) {
    std::optional<int16_t> value = StoredField(*bytes, kFingerprintFields[i]);
    got += (i ? " " : "") + Got(value, bytes->size());
    same = same && value == s.arguments.numbers[i];
  }
  if (!same) context.outcome.Expected(s, got);
}

void ExpectStoredBatchLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (!bytes) return;
  size_t slot = BatchOffset(s.arguments.numbers[0]);
  if (bytes->size() < slot + kBatchSlotSize) {
    return context.outcome.Expected(s,
                                    "no such batch in " + std::to_string(bytes->size()) + " bytes");
  }
  const char* text = reinterpret_cast<const char*>(bytes->data() + slot);
  std::string got(text, strnlen(text, kBatchSlotSize));
  if (got != s.arguments.strings[0]) context.outcome.Expected(s, Quote(got));
}

void ExpectStoredFieldLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (!bytes) return;
  std::optional<int16_t> value = StoredField(*bytes, StoredFieldOffset(s.arguments.choices[0]));
  if (value != s.arguments.numbers[0]) context.outcome.Expected(s, Got(value, bytes->size()));
}

void ExpectVersionLine(LineContext& context, const Statement& s) {
  uint32_t version = context.host.Plugin().Version(0);
  if (version != static_cast<uint32_t>(s.arguments.numbers[0])) {
    std::ostringstream got;
    got << "0x" << std::hex << std::setw(8) << std::setfill('0') << version;
    context.outcome.Expected(s, got.str());
  }
}

std::string MenuText(const char (&text)[64]) { return std::string(text, strnlen(text, 64)); }

// The host reads each text up to its NUL; what follows must be zeros.
bool ZeroPadded(const char (&text)[64]) {
  return std::all_of(text + strnlen(text, 64), text + 64, [](char c) { return c == 0; });
}

void ExpectMenuLine(LineContext& context, const Statement& s) {
  MenuItemRecord record;
  std::memset(&record, 0xA5, sizeof record);
  MenuItemRecord untouched = record;
  uint32_t index = static_cast<uint32_t>(s.arguments.numbers[0]) & 0xffff;
  int16_t filled = context.host.Plugin().Enumerate(0, index, &record);
  const std::vector<std::string>& want = s.arguments.strings;
  if (want.empty()) {
    bool same = std::memcmp(&record, &untouched, sizeof record) == 0;
    if (filled != 0 || !same)
      context.outcome.Expected(s, filled ? "an item" : "a record written to");
    return;
  }
  bool held = filled == 1 && MenuText(record.menuText) == want[0] &&
              MenuText(record.description) == want[1] && MenuText(record.shortName) == want[2] &&
              ZeroPadded(record.menuText) && ZeroPadded(record.description) &&
              ZeroPadded(record.shortName) && record.reserved1 == 0 && record.reserved2 == 0;
  if (!held) {
    context.outcome.Expected(s, filled ? Quote(MenuText(record.menuText)) + " " +
                                             Quote(MenuText(record.description)) + " " +
                                             Quote(MenuText(record.shortName))
                                       : "none");
  }
}

// --- Steps: what opens ----------------------------------------------------------

void DialogStep(StepContext& context, const Statement& s) {
  int opened = context.dialog->TemplateId();
  if (opened != s.arguments.numbers[0]) {
    context.outcome.Fail(s.line, "expected dialog " + std::to_string(s.arguments.numbers[0]) +
                                     ", got dialog " + std::to_string(opened));
  }
}

void Message(StepContext& context, const Statement& s, bool contains) {
  const ShownMessageBox& box = *context.box;
  const Arguments& a = s.arguments;
  bool textMatches =
      contains ? box.text.find(a.strings[1]) != std::string::npos : box.text == a.strings[1];
  bool yesNo = (box.type & MB_TYPEMASK) == MB_YESNO;
  const std::string& answer = a.choices[1];
  if (box.caption != a.strings[0] || !textMatches) {
    context.outcome.Fail(s.line, "expected " + Describe(s) + ", got message box " +
                                     Quote(box.caption) + " " + Quote(box.text));
  } else if (a.choices[0] != IconName(box.type)) {
    context.outcome.Fail(s.line, "expected icon " + a.choices[0] + ", got " + IconName(box.type));
  } else if ((answer == "ok") == yesNo) {
    context.outcome.Fail(s.line, "expected a box that can be answered " + answer + ", got " +
                                     (yesNo ? "yes and no" : "only ok"));
  } else {
    context.transcript << "  user answers " << answer << "\n";
    context.answer = answer == "ok" ? IDOK : answer == "yes" ? IDYES : IDNO;
  }
}

void MessageStep(StepContext& context, const Statement& s) { Message(context, s, false); }

void MessageContainsStep(StepContext& context, const Statement& s) { Message(context, s, true); }

// --- Steps: in the open dialog ----------------------------------------------------

// The control a step names; nothing, with the failure noted, when the
// dialog has none of that id.
std::optional<int> ControlOf(StepContext& context, const Statement& s) {
  int id = static_cast<int>(s.arguments.numbers[0]);
  if (context.dialog->HasControl(id)) return id;
  context.outcome.Fail(s.line, "expected control " + std::to_string(id) + ", got none in dialog " +
                                   std::to_string(context.dialog->TemplateId()));
  return std::nullopt;
}

// The control a step has the user work; nothing, with the failure noted,
// when there is none or the user cannot reach it.
std::optional<int> UsableControlOf(StepContext& context, const Statement& s) {
  std::optional<int> id = ControlOf(context, s);
  if (!id || context.dialog->IsEnabled(*id)) return id;
  context.outcome.Fail(s.line,
                       "expected " + std::to_string(*id) + " enabled for the user, got disabled");
  return std::nullopt;
}

void ExpectStateStep(StepContext& context, const Statement& s) {
  std::optional<int> control = ControlOf(context, s);
  if (!control) return;
  int id = *control;
  const std::string& want = s.arguments.choices[0];
  bool checkState = want == "on" || want == "off";
  bool on = checkState ? context.dialog->IsChecked(id) : context.dialog->IsEnabled(id);
  std::string got = checkState ? (on ? "on" : "off") : (on ? "enabled" : "disabled");
  if (got != want) context.outcome.Expected(s, got);
}

void ExpectValueStep(StepContext& context, const Statement& s) {
  std::optional<int> control = ControlOf(context, s);
  if (!control) return;
  int id = *control;
  bool ok = false;
  std::string text = context.dialog->ControlText(id);
  int32_t value = ReadDialogInteger(text, &ok);
  if (!ok || value != s.arguments.numbers[1]) context.outcome.Expected(s, Quote(text));
}

void ExpectSelectedStep(StepContext& context, const Statement& s) {
  std::optional<int> control = ControlOf(context, s);
  if (!control) return;
  int id = *control;
  int got = context.dialog->Selection(id);
  if (got != s.arguments.numbers[1]) context.outcome.Expected(s, std::to_string(got));
}

void ExpectLinesStep(StepContext& context, const Statement& s) {
  std::optional<int> control = ControlOf(context, s);
  if (!control) return;
  int id = *control;
  std::vector<std::string> lines = context.dialog->Lines(id);
  if (lines == s.arguments.strings) return;
  std::string got;
  for (const std::string& line : lines) got += (got.empty() ? "" : " ") + Quote(line);
  context.outcome.Expected(s, got.empty() ? "no lines" : got);
}

void ClickStep(StepContext& context, const Statement& s) {
  std::optional<int> control = UsableControlOf(context, s);
  if (!control) return;
  int id = *control;
  context.transcript << "  user clicks " << id << " " << Quote(context.dialog->ControlText(id))
                     << "\n";
  context.dialog->Click(id);
}

void TypeStep(StepContext& context, const Statement& s) {
  std::optional<int> control = UsableControlOf(context, s);
  if (!control) return;
  int id = *control;
  context.transcript << "  user types " << Quote(s.arguments.strings[0]) << " into " << id << "\n";
  context.dialog->Type(id, s.arguments.strings[0]);
}

void SelectStep(StepContext& context, const Statement& s) {
  std::optional<int> control = UsableControlOf(context, s);
  if (!control) return;
  int id = *control;
  int64_t entry = s.arguments.numbers[1];
  size_t count = context.dialog->Lines(id).size();
  if (entry < 1 || entry > static_cast<int64_t>(count)) {
    context.outcome.Fail(s.line, "expected entry " + std::to_string(entry) + " in " +
                                     std::to_string(id) + ", got " + std::to_string(count) +
                                     " entries");
    return;
  }
  context.transcript << "  user selects entry " << entry << " of " << id << "\n";
  context.dialog->Select(id, static_cast<int>(entry));
}

// The name becomes a file name wherever the host keeps its pictures.
void SnapshotStep(StepContext& context, const Statement& s) {
  const std::string& name = s.arguments.strings[0];
  bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (!plain) {
    context.outcome.Fail(
        s.line, "expected a snapshot name of letters, digits, - and _, got " + Quote(name));
    return;
  }
  context.transcript << "  snapshot " << Quote(name) << " of dialog "
                     << context.dialog->TemplateId() << "\n";
  std::string why;
  if (!context.dialog->Snapshot(name, &why)) {
    context.outcome.Fail(s.line, "expected snapshot " + Quote(name) + ", got " + why);
  }
}

// --- The table ------------------------------------------------------------------

constexpr Form Line(const char* pattern, void (*handler)(LineContext&, const Statement&)) {
  return Form{pattern, FormPlace::kLine, handler, nullptr};
}

constexpr Form Step(FormPlace place, const char* pattern,
                    void (*handler)(StepContext&, const Statement&)) {
  return Form{pattern, place, nullptr, handler};
}

constexpr FormPlace kOpens = FormPlace::kDialogOpens;
constexpr FormPlace kAnswers = FormPlace::kMessageOpens;
constexpr FormPlace kIn = FormPlace::kInDialog;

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
    if ((form.line != nullptr) != line || (form.step != nullptr) == line) return false;
  }
  return true;
}
static_assert(EveryFormHasItsHandler());

}  // namespace

std::span<const Form> Forms() { return kForms; }

}  // namespace standin
