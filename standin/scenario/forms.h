// The forms a line of a scenario may take, each with the handler that plays
// it. The reader accepts a line only in one of these forms and keeps it with
// the line; the players run that form's handler. So a form cannot be read
// and then passed over as a step that checks nothing.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "scenario.h"

namespace standin {

class DialogDriver;
class ScenarioHost;

// The first thing that did not hold in a file: "expected ..., got ...".
struct Failure {
  int line = 0;
  std::string message;
};

// Where the handlers of one file note what did not hold. Only the first
// failure counts: the file stops there.
class Outcome {
 public:
  void Fail(int line, const std::string& message) {
    if (!failure_) failure_ = Failure{line, message};
  }
  // Notes "expected WHAT, got GOT" at the statement's line, WHAT being what
  // the statement expects.
  void Expected(const Statement& statement, const std::string& got);
  bool Failed() const { return failure_.has_value(); }
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  std::optional<Failure> failure_;
};

// What the handler of a line outside `invoke` ... `end` works on.
struct LineContext {
  ScenarioHost& host;
  std::ostream& transcript;
  Outcome& outcome;
};

// A message box as it opened.
struct ShownMessageBox {
  std::string caption;
  std::string text;
  unsigned type = 0;  // MB_ flags
};

// What the handler of a step inside `invoke` ... `end` works on.
struct StepContext {
  std::ostream& transcript;
  Outcome& outcome;
  // The open dialog: for a kDialogOpens step the one that has just opened,
  // for a kInDialog step the one the user works in; otherwise null.
  DialogDriver* dialog = nullptr;
  // For a kMessageOpens step: the box that has just opened, and the button
  // the user presses (the handler sets it).
  const ShownMessageBox* box = nullptr;
  int answer = 0;
};

enum class FormPlace {
  kLine,          // outside `invoke` ... `end`
  kDialogOpens,   // a step: the dialog that opens now
  kMessageOpens,  // a step: the message box that opens now, and the answer
  kInDialog,      // a step: what the user sees or does in the open dialog
};

struct Form {
  const char* pattern;  // as MatchForm reads it
  FormPlace place;
  void (*line)(LineContext& context, const Statement& statement);  // for kLine
  void (*step)(StepContext& context, const Statement& statement);  // for the others
};

// Every form, each with its handler.
std::span<const Form> Forms();

// The word a scenario uses for a message box's icon: info, error, warning,
// question, or none.
const char* IconName(unsigned type);

}  // namespace standin
