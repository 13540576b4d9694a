#include "print/trial_session.h"

#include <utility>

namespace {

// The printing guide's words: its tables' columns, the rows a user takes,
// and what the rows say to do. The rows of the guide that a booklet PDF
// cannot show (page 8 to the right of page 1: the booklet places its pages
// itself) are left out.
constexpr char kShows[] = "The printed, folded trial shows";
constexpr char kReadsRight[] = "pages 1 to 8 in order";
constexpr char kUpsideDown[] = "upside-down pages";
constexpr char kPageOneInside[] = "page 1 inside, not on the cover";

constexpr char kOnTheBack[] = "On the back of page 1";
constexpr char kSameWayUp[] = "two pages, the same way up as page 1";
constexpr char kBackUpsideDown[] = "two pages, upside down";
constexpr char kNothingOnTheBack[] = "nothing: page 1's side is printed twice";
constexpr char kPutTheStackBack[] = "Put the stack back";
constexpr char kAsInTheTrial[] = "as in the trial";
constexpr char kThenTurnedRound[] = "as in the trial, then turned round";
constexpr char kAsItCameOut[] = "as it came out, not turned over; print the trial again";

constexpr char kTwoAndSeven[] = "pages 2 and 7";
constexpr char kFourAndFive[] = "pages 4 and 5";
constexpr char kPageOneFolded[] = "Page 1 folded";
constexpr char kOnTheCover[] = "on the cover";
constexpr char kInside[] = "inside";

// The guide: one trial finds the way, or two or three when a row says to
// print it again. More than that, of one kind, goes round in circles.
constexpr int kMostTrialsOfAKind = 3;

constexpr char kFold[] =
    "Fold the trial: take the two sheets as they lie in the printer's output tray and fold "
    "them in the middle together. You may turn the pair over or round, but keep the sheets in "
    "the order they came out.";
constexpr char kFirstThatFits[] = "For each question, take the first answer that fits.";
constexpr char kFindPageOne[] =
    "Find page 1, and hold it upright: what is on the back of its sheet, and is it on the "
    "cover of the folded trial or inside? To see the back, turn the sheet over as you turn a "
    "page of a book, from side to side; turned top over bottom, the back shows the other way "
    "up.";
constexpr char kTraySheets[] =
    "How many sheets of paper does the printer's tray hold? A print of more sheets goes in "
    "runs of whole booklets of at most that many sheets: each run's first pass, the stack put "
    "back, and its second pass, so that a jam spoils one run at most.";

StackBack TurnedRound(StackBack back) {
  switch (back) {
    case StackBack::TurnedOver:
      return StackBack::TurnedOverRound;
    case StackBack::TurnedOverRound:
      return StackBack::TurnedOver;
    case StackBack::AsItCameOut:
      return StackBack::TurnedRound;
    case StackBack::TurnedRound:
      return StackBack::AsItCameOut;
  }
  return back;
}

std::string Flipping(const PrinterProfile& profile) {
  return std::string("flipping on the ") + (profile.flip == FlipEdge::Short ? "short" : "long") +
         " edge" + (profile.otherEdge ? ", every back side turned half a turn (--other-edge)" : "");
}

}  // namespace

TrialSession::TrialSession(std::string printer, bool printsBothSides, std::string outputBin)
    : profile_(DefaultProfile(printer, printsBothSides)),
      printsBothSides_(printsBothSides),
      outputBin_(std::move(outputBin)) {
  profile_.outputBin = outputBin_;
  if (profile_.twoPasses) {
    StartTwoPasses({printer + " prints one side at a time: the trial goes in two passes."});
  } else {
    PrintTrial(
        {"The trial on " + printer + ": both sides in one pass, " + Flipping(profile_) + "."});
  }
}

void TrialSession::PrintTrial(std::vector<std::string> say) {
  ++trials_;
  ++trialsOfThisKind_;
  step_ = TrialStep{};
  step_.kind = TrialStep::Kind::PrintTrial;
  step_.say = std::move(say);
  // The trial hands out its sides as they come: pairing backwards is what
  // the trial finds, not what it prints with.
  PrinterProfile trial = profile_;
  trial.backwardsFirst = trial.backwardsSecond = false;
  step_.trial = PlanPrint(trial, profile_.printer, printsBothSides_, {});
}

void TrialSession::StartTwoPasses(std::vector<std::string> say) {
  profile_ = DefaultProfile(profile_.printer, false);
  profile_.outputBin = outputBin_;
  trialsOfThisKind_ = 0;
  PrintTrial(std::move(say));
}

void TrialSession::Ask(Stage stage, std::vector<std::string> say) {
  stage_ = stage;
  step_ = TrialStep{};
  step_.kind = TrialStep::Kind::Ask;
  step_.say = std::move(say);
  switch (stage) {
    case Stage::Shows:
      step_.question = kShows;
      step_.choices = {kReadsRight, kUpsideDown, kPageOneInside};
      break;
    case Stage::StackBack:
      step_.question = kOnTheBack;
      step_.choices = {kSameWayUp, kBackUpsideDown, kNothingOnTheBack};
      break;
    case Stage::BackPages:
      step_.question = kOnTheBack;
      step_.choices = {kTwoAndSeven, kFourAndFive};
      break;
    case Stage::PageOneFolded:
      step_.question = kPageOneFolded;
      step_.choices = {kOnTheCover, kInside};
      break;
    case Stage::RunSheets:
      step_.kind = TrialStep::Kind::AskNumber;
      step_.question = kTraySheets;
      step_.low = kFewestRunSheets;
      step_.high = kMostRunSheets;
      step_.fallback = kDefaultRunSheets;
      break;
  }
}

void TrialSession::Printed() {
  if (step_.kind != TrialStep::Kind::PrintTrial) return;
  if (profile_.twoPasses) {
    Ask(Stage::StackBack, {kFold, kFindPageOne, kFirstThatFits});
  } else {
    Ask(Stage::Shows, {kFold, kFirstThatFits});
  }
}

bool TrialSession::Answer(size_t choice) {
  if (step_.kind != TrialStep::Kind::Ask || choice >= step_.choices.size()) return false;
  std::string row = step_.choices[choice];
  switch (stage_) {
    case Stage::Shows:
      AnswerShows(row);
      break;
    case Stage::StackBack:
      AnswerStackBack(row);
      break;
    case Stage::BackPages:
      backPages_ = row;
      Ask(Stage::PageOneFolded, {});
      break;
    case Stage::PageOneFolded:
      AnswerPageOneFolded(row);
      break;
    case Stage::RunSheets:
      break;
  }
  return true;
}

bool TrialSession::AnswerNumber(int number) {
  if (step_.kind != TrialStep::Kind::AskNumber || number < step_.low || number > step_.high) {
    return false;
  }
  profile_.runSheets = number;
  Finish();
  return true;
}

void TrialSession::Finish() {
  step_ = TrialStep{};
  step_.kind = TrialStep::Kind::Done;
  step_.say = {"Print every booklet this way:"};
  for (const std::string& line : DescribeProfile(profile_)) step_.say.push_back(line);
}

void TrialSession::AnswerShows(const std::string& row) {
  if (row == kReadsRight) {
    Finish();
    return;
  }
  std::string moveOn = "Print in two passes, one side at a time: the trial again, in two passes.";
  if (row == kPageOneInside) {
    StartTwoPasses({moveOn});
    return;
  }
  // Upside-down backs: first the other edge; when that turns them too, the
  // printer flips on one edge whatever the job asks, and the booklet turns
  // its backs instead; when even that does not mend them, one side at a
  // time does.
  std::string why;
  if (!flippedOver_) {
    flippedOver_ = true;
    profile_.flip = profile_.flip == FlipEdge::Short ? FlipEdge::Long : FlipEdge::Short;
    why = "Flip on the other edge";
  } else if (!profile_.otherEdge) {
    profile_.flip = FlipEdge::Short;
    profile_.otherEdge = true;
    why =
        "The printer flips on one edge only, whichever the job asks: the booklet again with "
        "--other-edge";
  } else {
    StartTwoPasses({"The backs came out upside down on either edge, and turned. " + moveOn});
    return;
  }
  PrintTrial({why + ", and the trial again: " + Flipping(profile_) + "."});
}

void TrialSession::AnswerStackBack(const std::string& row) {
  if (row == kNothingOnTheBack) {
    if (trialsOfThisKind_ >= kMostTrialsOfAKind) {
      step_ = TrialStep{};
      step_.kind = TrialStep::Kind::GaveUp;
      step_.say = {"After " + std::to_string(trials_) +
                       " trials the second pass still prints onto page 1's side. Check the "
                       "answers against the folded trial, and run the trial again.",
                   "No profile is written."};
      return;
    }
    profile_.stackBack = StackBack::AsItCameOut;
    PrintTrial({std::string(kPutTheStackBack) + ": " + kAsItCameOut + "."});
    return;
  }
  if (row == kBackUpsideDown) profile_.stackBack = TurnedRound(profile_.stackBack);
  Ask(Stage::BackPages, {std::string(kPutTheStackBack) + ": " +
                         (row == kSameWayUp ? kAsInTheTrial : kThenTurnedRound) + "."});
}

void TrialSession::AnswerPageOneFolded(const std::string& row) {
  bool cover = row == kOnTheCover;
  bool twoAndSeven = backPages_ == kTwoAndSeven;
  // The guide's table: pages 2 and 7 with page 1 on the cover, in neither
  // pass; inside, in both; pages 4 and 5 on the cover, in the second only;
  // inside, in the first only.
  profile_.backwardsFirst = !cover;
  profile_.backwardsSecond = twoAndSeven ? !cover : cover;
  // Then the tray's sheets for the runs; the profile in words says the row
  // ("The last sheet first: in the second pass only.").
  Ask(Stage::RunSheets, {});
}
