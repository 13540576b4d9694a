/*
 * Plays the steps of one invoke block as the user. Each dialog or message box the plug-in opens
 * takes the next step, which must be of the matching place, and runs that step's handler through a
 * StepContext. After a dialog-opens step, in-dialog steps run one at a time until the dialog
 * closes. A missing, extra or mismatched step is noted in the shared Outcome at its line, or at
 * the block's end line when the steps ran out. Once the outcome has failed, later dialogs are
 * abandoned and message boxes get the refusing answer.
 */
#include "scripted_user.h"

#include <sstream>

#include "dialogs/resource.h"
#include "win32_extra.h"

namespace standin {

namespace {

// What a step waits for, as "expected ..." names it.
std::string Awaited(const Statement& step) {
  // Names dialog and message steps by their first number or string, in the words UseDialog and
  // AnswerMessageBox use for what actually opened, so both halves of "expected ..., got ..." read
  // alike.
  switch (step.form->place) {
    case FormPlace::kDialogOpens:
      return "dialog " + std::to_string(step.arguments.numbers[0]);
    case FormPlace::kMessageOpens:
      return "message box " + Quote(step.arguments.strings[0]);
    default:
      return Expectation(step);
  }
}

std::string AwaitedOr(const Statement* step) {
  return step != nullptr ? Awaited(*step) : "nothing more to open";
}

// The dialog's controls on one line, as the user sees them.
std::string View(const DialogDriver& dialog) {
  std::ostringstream view;
  // Controls are listed in this fixed order and absent ones are skipped. Each part ends in "; ",
  // and the last one is cut off on return.
  for (int id : {IDC_FIRST_PASS, IDC_SECOND_PASS, IDC_SINGLE_PASS, IDC_PAIR_BACKWARDS,
                 IDC_BLANK_PAGE, IDC_APPEND_BLANK, IDC_BATCH_LIST}) {
    if (!dialog.HasControl(id)) continue;
    if (id == IDC_BLANK_PAGE) {
      view << "blank page " << Quote(dialog.ControlText(id));
    } else if (id == IDC_APPEND_BLANK) {
      view << "<" << dialog.ControlText(id) << ">";
    } else if (id == IDC_BATCH_LIST) {
      view << dialog.Lines(id).size() << " batches, entry " << dialog.Selection(id) << " selected";
    } else {
      view << (dialog.IsChecked(id) ? "[x] " : "[ ] ") << dialog.ControlText(id);
    }
    if (!dialog.IsEnabled(id)) view << " (disabled)";
    view << "; ";
  }
  std::string text = view.str();
  return text.empty() ? text : text.substr(0, text.size() - 2);
}

// A message's text with its later lines indented under the box.
std::string Indented(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Indents only before a character that is not a newline, so "a\nb" becomes "a\n    b", while
    // trailing or doubled newlines gain no bare indent.
    bool lineFollows = i + 1 < text.size() && text[i + 1] != '\n';
    if (text[i] == '\n' && lineFollows) out += "    ";
  }
  return out;
}

}  // namespace

const Statement* ScriptedUser::Peek() const {
  return next_ < invoke_.steps.size() ? &invoke_.steps[next_] : nullptr;
}

void ScriptedUser::FailAt(const Statement* step, const std::string& message) {
  outcome_.Fail(step != nullptr ? step->line : invoke_.endLine, message);
}

void ScriptedUser::Finish() {
  const Statement* step = Peek();
  // Does nothing after a failure, so the earlier message stands.
  if (outcome_.Failed() || step == nullptr) return;
  outcome_.Fail(step->line, "expected " + Awaited(*step) + ", got nothing open");
}

void ScriptedUser::UseDialog(DialogDriver& dialog) {
  std::string opened = "dialog " + std::to_string(dialog.TemplateId());
  if (outcome_.Failed()) return dialog.Abandon();
  const Statement* step = Peek();
  if (step == nullptr || step->form->place != FormPlace::kDialogOpens) {
    FailAt(step, "expected " + AwaitedOr(step) + ", got " + opened + " opening");
    return dialog.Abandon();
  }
  StepContext context{out_, outcome_, &dialog};
  // The dialog-opens step runs before `next_` advances and before the "opens" line is written. If
  // it fails, the dialog is abandoned without either happening.
  step->form->step(context, *step);
  if (outcome_.Failed()) return dialog.Abandon();
  ++next_;
  out_ << "  [" << opened << " " << Quote(dialog.Caption()) << " opens] " << View(dialog) << "\n";
  while (dialog.IsOpen() && !outcome_.Failed()) {
    step = Peek();
    if (step == nullptr) {
      FailAt(step, "expected " + opened + " to be closed, got it still open");
    } else if (step->form->place != FormPlace::kInDialog) {
      FailAt(step, "expected " + Awaited(*step) + ", got " + opened + " still open");
    } else {
      // An in-dialog step is consumed before it runs. After each step, IsOpen shows whether it
      // closed the dialog.
      ++next_;
      step->form->step(context, *step);
    }
  }
  // The dialog can only still be open after a failure; in that case it is abandoned instead of
  // being reported closed.
  if (dialog.IsOpen()) return dialog.Abandon();
  out_ << "  [" << opened << " closes]\n";
}

int ScriptedUser::AnswerMessageBox(const std::string& caption, const std::string& text,
                                   unsigned type) {
  ShownMessageBox box{caption, text, type};
  // The most cautious answer, for a box that nobody expected.
  int refusal = (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  // The box is written to the transcript before any check, so an unexpected box still shows there.
  out_ << "  [message " << Quote(caption) << " (" << IconName(type) << ")] " << Indented(text)
       << "\n";
  if (outcome_.Failed()) return refusal;
  const Statement* step = Peek();
  if (step == nullptr || step->form->place != FormPlace::kMessageOpens) {
    FailAt(step, "expected " + AwaitedOr(step) + ", got message box " + Quote(caption) + " " +
                     Quote(text));
    return refusal;
  }
  ++next_;
  StepContext context{out_, outcome_, nullptr, &box, refusal};
  step->form->step(context, *step);
  return outcome_.Failed() ? refusal : context.answer;
}

}  // namespace standin
