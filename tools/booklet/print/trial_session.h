// The trial on one printer, as `booklet trial --printer NAME` runs it with
// the user: print the 8-page trial, ask what the folded trial shows in the
// printing guide's questions, one at a time, with the rows of its tables as
// the choices, follow the row the user takes (printing the trial again with
// changed settings where the row says so), ask how many sheets the tray
// holds when the trial ends in two passes, and end with the printer's
// profile. Pure: it prints nothing and reads nothing; the verb does the
// printing and the talking.
//
// Use:
//   TrialSession session(printer, printsBothSides);
//   for (;;) {
//     const TrialStep& step = session.Step();
//     show step.say, line by line;
//     if (step.kind == TrialStep::Kind::PrintTrial) {
//       print step.trial as `booklet print` prints a plan (the trial score
//       made into the booklet of each job, the `between` words and Enter
//       between two jobs), then session.Printed();
//     } else if (step.kind == TrialStep::Kind::Ask) {
//       show step.question and step.choices numbered from 1, read a number,
//       and session.Answer(number - 1) (false: not a choice, ask again);
//     } else if (step.kind == TrialStep::Kind::AskNumber) {
//       show step.question, read a number from step.low to step.high (an
//       empty answer takes step.fallback), and session.AnswerNumber(it);
//     } else {
//       break;  // Done: save session.Profile(); GaveUp: save nothing
//     }
//   }
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "print/print_plan.h"
#include "print/printer_profile.h"

struct TrialStep {
  enum class Kind {
    PrintTrial,  // print `trial`, then call Printed()
    Ask,         // ask `question` with `choices`, then call Answer()
    AskNumber,   // ask `question` for a number, then call AnswerNumber()
    Done,        // Profile() is what the trial found: save it
    GaveUp,      // the answers led nowhere within the trials there are
  };
  Kind kind = Kind::PrintTrial;
  // Lines to show before this step: what the last answer means and what
  // happens now (a row's last column, in the guide's words), how to fold
  // the trial, or the profile in words at the end.
  std::vector<std::string> say;
  // PrintTrial: the jobs of the trial, with the words between two passes.
  PrintPlan trial;
  // Ask: a column of the guide's table, and its rows, in order; the user
  // takes the first that fits what the folded trial shows.
  std::string question;
  std::vector<std::string> choices;
  // AskNumber: the range of the answer, and the answer that an empty one
  // gives.
  int low = 0;
  int high = 0;
  int fallback = 0;
};

class TrialSession {
 public:
  // Starts with the trial in one pass on both sides for a printer that
  // prints both sides, else in two passes. `outputBin`: the output bin that
  // every trial and the profile ask for; empty for none.
  TrialSession(std::string printer, bool printsBothSides, std::string outputBin = "");

  // What to do now.
  const TrialStep& Step() const { return step_; }

  // The trial of the last PrintTrial step has been printed; the questions
  // follow. Does nothing at any other step.
  void Printed();

  // Takes the choice at this index of the Ask step's choices. Returns false,
  // and stays at the question, for an index that is not a choice or at a
  // step that asks nothing.
  bool Answer(size_t choice);

  // Takes the number that the AskNumber step asks for. Returns false, and
  // stays at the question, for a number out of its range or at a step that
  // asks none.
  bool AnswerNumber(int number);

  // The settings that the trial prints with while the session runs; what
  // it found when it is Done.
  const PrinterProfile& Profile() const { return profile_; }

  // The trials printed so far.
  int Trials() const { return trials_; }

 private:
  enum class Stage { Shows, StackBack, BackPages, PageOneFolded, RunSheets };
  void PrintTrial(std::vector<std::string> say);
  void Ask(Stage stage, std::vector<std::string> say);
  void StartTwoPasses(std::vector<std::string> say);
  void AnswerShows(const std::string& row);
  void AnswerStackBack(const std::string& row);
  void AnswerPageOneFolded(const std::string& row);
  void Finish();

  PrinterProfile profile_;
  bool printsBothSides_;
  std::string outputBin_;
  TrialStep step_;
  Stage stage_ = Stage::Shows;
  int trials_ = 0;
  int trialsOfThisKind_ = 0;  // in one pass, or in two
  bool flippedOver_ = false;  // a single pass came out upside down on the short edge
  std::string backPages_;     // two passes: what is on the back of page 1
};
