// The steps inside `invoke` ... `end`: the dialog or message box that opens
// now, and what the user sees and does in the open dialog.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handlers.h"
#include "user.h"
#include "win32_extra.h"

namespace standin {

namespace {

// A message box step, whose text is the whole text or, with `contains`, a
// part of it.
void Message(StepContext& context, const Statement& s, bool contains) {
  // Only a kMessageOpens step has a box set. By its form, strings[0] is the caption, strings[1]
  // the text or part of it, choices[0] the icon and choices[1] the answer.
  const ShownMessageBox& box = *context.box;
  const Arguments& a = s.arguments;
  bool textMatches =
      contains ? box.text.find(a.strings[1]) != std::string::npos : box.text == a.strings[1];
  // MB_TYPEMASK keeps only the button set; a box is either yes/no or something else.
  bool yesNo = (box.type & MB_TYPEMASK) == MB_YESNO;
  const std::string& answer = a.choices[1];
  // Caption and text are checked first, then the icon, then the buttons; only the first mismatch
  // is reported.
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
    // The handler's answer is the button code the player hands back as the box's result.
    context.answer = answer == "ok" ? IDOK : answer == "yes" ? IDYES : IDNO;
  }
}

// The control a step names; nothing, with the failure noted, when the
// dialog has none of that id.
std::optional<int> ControlOf(StepContext& context, const Statement& s) {
  // numbers[0] is the control id.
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
  // A missing control has already failed in ControlOf; only a control that exists but is disabled
  // fails here.
  if (!id || context.dialog->IsEnabled(*id)) return id;
  context.outcome.Fail(s.line,
                       "expected " + std::to_string(*id) + " enabled for the user, got disabled");
  return std::nullopt;
}

}  // namespace

void DialogStep(StepContext& context, const Statement& s) {
  int opened = context.dialog->TemplateId();
  // Only a mismatch is noted; a matching dialog writes nothing to the transcript.
  if (opened != s.arguments.numbers[0]) {
    context.outcome.Fail(s.line, "expected dialog " + std::to_string(s.arguments.numbers[0]) +
                                     ", got dialog " + std::to_string(opened));
  }
}

void MessageStep(StepContext& context, const Statement& s) { Message(context, s, false); }

void MessageContainsStep(StepContext& context, const Statement& s) { Message(context, s, true); }

void ExpectStateStep(StepContext& context, const Statement& s) {
  std::optional<int> control = ControlOf(context, s);
  if (!control) return;
  int id = *control;
  const std::string& want = s.arguments.choices[0];
  // on and off read the check state, while enabled and disabled read whether the user can reach
  // the control.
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
  // Text that does not read as an integer fails like a wrong number, and the quoted text is shown
  // as what was got.
  int32_t value = ReadDialogInteger(text, &ok);
  if (!ok || value != s.arguments.numbers[1]) context.outcome.Expected(s, Quote(text));
}

void ExpectSelectedStep(StepContext& context, const Statement& s) {
  std::optional<int> control = ControlOf(context, s);
  if (!control) return;
  int id = *control;
  int got = context.dialog->Selection(id);
  // numbers[1] holds the expected selection and is compared with what Selection returns.
  if (got != s.arguments.numbers[1]) context.outcome.Expected(s, std::to_string(got));
}

void ExpectLinesStep(StepContext& context, const Statement& s) {
  std::optional<int> control = ControlOf(context, s);
  if (!control) return;
  int id = *control;
  std::vector<std::string> lines = context.dialog->Lines(id);
  // Matching needs the same lines in the same order and the same count.
  if (lines == s.arguments.strings) return;
  std::string got;
  // The lines are joined with single spaces, each quoted; no lines at all are reported as "no
  // lines".
  for (const std::string& line : lines) got += (got.empty() ? "" : " ") + Quote(line);
  context.outcome.Expected(s, got.empty() ? "no lines" : got);
}

void ClickStep(StepContext& context, const Statement& s) {
  std::optional<int> control = UsableControlOf(context, s);
  if (!control) return;
  int id = *control;
  // Written before the click, so the transcript shows the user's action ahead of whatever the
  // click opens.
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
  // Entries count from 1: with three lines, entry 4 or entry 0 fails as "got 3 entries".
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
  // Only letters, digits, - and _ pass, and an empty name fails, so neither a slash nor a dot
  // reaches the file name; each char goes to isalnum as unsigned char.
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
  // Snapshot puts its reason for failing in why, which becomes the got part of the message.
  if (!context.dialog->Snapshot(name, &why)) {
    context.outcome.Fail(s.line, "expected snapshot " + Quote(name) + ", got " + why);
  }
}

}  // namespace standin
