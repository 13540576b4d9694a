// The trial on a printer as questions: its words are the printing guide's,
// read from docs/printing.md, and it follows the guide's tables. That the
// profile it ends with prints right on every printer is proved on the
// printer model (tests/pdf/printer_session_test.cpp).
#include "print/trial_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guide_tables.h"

namespace {

const std::filesystem::path kGuide =
    std::filesystem::path(BOOKLET_SOURCE_DIR) / "docs" / "printing.md";

// The guide's tables that the trial asks, and the rows of the duplex trial
// that a booklet PDF cannot show: it places its pages itself.
const std::vector<std::vector<std::string>> kAsked = {
    {"The printed, folded trial shows", "What to do"},
    users_guide::kStackTable,
    users_guide::kBackwardsTable,
};
const std::string kCannotComeUp = "anything, with page 8 to the right of page 1";

// Runs the session, answering each question with the choice of these
// words, and printing every trial; stops at the end, or when the answers
// run out. Returns every line the session said.
std::vector<std::string> Play(TrialSession* session, const std::vector<std::string>& answers) {
  std::vector<std::string> said;
  size_t next = 0;
  for (int step = 0; step < 50; ++step) {
    const TrialStep& now = session->Step();
    said.insert(said.end(), now.say.begin(), now.say.end());
    if (now.kind == TrialStep::Kind::PrintTrial) {
      session->Printed();
    } else if (now.kind == TrialStep::Kind::AskNumber) {
      EXPECT_TRUE(session->AnswerNumber(now.fallback));
    } else if (now.kind == TrialStep::Kind::Ask && next < answers.size()) {
      auto choice = std::find(now.choices.begin(), now.choices.end(), answers[next]);
      EXPECT_NE(choice, now.choices.end())
          << answers[next] << " is not a choice of " << now.question;
      if (choice == now.choices.end()) return said;
      EXPECT_TRUE(session->Answer(choice - now.choices.begin()));
      ++next;
    } else {
      return said;
    }
  }
  ADD_FAILURE() << "the session does not end";
  return said;
}

// Every question that any answers lead to, its choices, and what is said
// after each choice: walked through every path of answers.
void Walk(const TrialSession& session, int depth,
          std::map<std::string, std::set<std::vector<std::string>>>* questions,
          std::set<std::string>* said) {
  ASSERT_LT(depth, 30) << "the answers go round in circles";
  TrialSession copy = session;
  while (copy.Step().kind == TrialStep::Kind::PrintTrial ||
         copy.Step().kind == TrialStep::Kind::AskNumber) {
    said->insert(copy.Step().say.begin(), copy.Step().say.end());
    if (copy.Step().kind == TrialStep::Kind::PrintTrial) {
      copy.Printed();
    } else {
      ASSERT_TRUE(copy.AnswerNumber(copy.Step().fallback));
    }
  }
  said->insert(copy.Step().say.begin(), copy.Step().say.end());
  if (copy.Step().kind != TrialStep::Kind::Ask) return;
  (*questions)[copy.Step().question].insert(copy.Step().choices);
  for (size_t i = 0; i < copy.Step().choices.size(); ++i) {
    TrialSession answered = copy;
    ASSERT_TRUE(answered.Answer(i));
    Walk(answered, depth + 1, questions, said);
  }
}

// The questions are the guide's columns, their choices the rows of each
// column in the guide's order (a phrase once), and what the session says
// a row means is the row's last column: the session's words cannot drift
// from the guide's.
TEST(TrialSession, AsksInTheGuidesWords) {
  auto tables = users_guide::ReadTables(kGuide);
  std::map<std::string, std::set<std::vector<std::string>>> asked;
  std::set<std::string> said;
  for (bool bothSides : {true, false}) Walk(TrialSession("P", bothSides), 0, &asked, &said);

  std::map<std::string, std::set<std::vector<std::string>>> guide;
  std::set<std::string> meanings;
  for (const auto& header : kAsked) {
    ASSERT_TRUE(tables.count(header)) << "the guide has no table headed " << header[0];
    const users_guide::Table& table = tables[header];
    for (size_t column = 0; column + 1 < header.size(); ++column) {
      std::vector<std::string> rows;
      for (const auto& row : table.rows) {
        if (row[column] == kCannotComeUp) continue;
        if (std::find(rows.begin(), rows.end(), row[column]) == rows.end()) {
          rows.push_back(row[column]);
        }
      }
      guide[header[column]].insert(rows);
    }
    // The duplex trial's last columns are said as they are: the stack's
    // after their header, which pass pairs backwards as the pass that goes
    // the last sheet first. The PDF table's speak of a viewer and of
    // "below", and the session says what it does instead.
    if (header != kAsked[0]) {
      std::string column = header == users_guide::kBackwardsTable ? kLastSheetFirst : header.back();
      for (const auto& row : table.rows) {
        if (row[0] != kCannotComeUp) meanings.insert(column + ": " + row.back() + ".");
      }
    }
  }
  EXPECT_EQ(asked, guide);
  for (const std::string& meaning : meanings) {
    EXPECT_TRUE(said.count(meaning)) << "the session never says \"" << meaning << "\"";
  }
}

struct Ending {
  const char* what;
  bool bothSides;
  std::vector<std::string> answers;
  TrialStep::Kind kind;
  PrinterProfile profile;  // when Done
  int trials;
};

PrinterProfile OnePass(FlipEdge flip, bool otherEdge) {
  return {"P", false, flip, otherEdge, StackBack::TurnedOver, false, false};
}
PrinterProfile TwoPasses(StackBack back, bool first, bool second) {
  return {"P", true, FlipEdge::Short, false, back, first, second};
}

// The tables followed, row by row, to the profile they lead to.
TEST(TrialSession, FollowsTheTablesToAProfile) {
  using Kind = TrialStep::Kind;
  const std::string kRight = "pages 1 to 8 in order";
  const std::string kUpside = "upside-down pages";
  const std::string kInside = "page 1 inside, not on the cover";
  const std::string kSame = "two pages, the same way up as page 1";
  const std::string kBackUpside = "two pages, upside down";
  const std::string kNothing = "nothing: page 1's side is printed twice";
  const std::string k27 = "pages 2 and 7", k45 = "pages 4 and 5";
  const std::string kCover = "on the cover", kIn = "inside";
  const Ending kEndings[] = {
      {"right at once", true, {kRight}, Kind::Done, OnePass(FlipEdge::Short, false), 1},
      {"the other edge", true, {kUpside, kRight}, Kind::Done, OnePass(FlipEdge::Long, false), 2},
      {"an edge of its own",
       true,
       {kUpside, kUpside, kRight},
       Kind::Done,
       OnePass(FlipEdge::Short, true),
       3},
      {"upside down every way",
       true,
       {kUpside, kUpside, kUpside, kSame, k27, kCover},
       Kind::Done,
       TwoPasses(StackBack::TurnedOver, false, false),
       4},
      {"face up",
       true,
       {kInside, kBackUpside, k45, kCover},
       Kind::Done,
       TwoPasses(StackBack::TurnedOverRound, false, true),
       2},
      {"the other edge, then face up",
       true,
       {kUpside, kInside, kSame, k27, kIn},
       Kind::Done,
       TwoPasses(StackBack::TurnedOver, true, true),
       3},
      {"one side, as in the trial",
       false,
       {kSame, k45, kIn},
       Kind::Done,
       TwoPasses(StackBack::TurnedOver, true, false),
       1},
      {"as it came out",
       false,
       {kNothing, kSame, k27, kCover},
       Kind::Done,
       TwoPasses(StackBack::AsItCameOut, false, false),
       2},
      {"as it came out, then turned round",
       false,
       {kNothing, kBackUpside, k27, kIn},
       Kind::Done,
       TwoPasses(StackBack::TurnedRound, true, true),
       2},
      {"printed twice, time after time",
       false,
       {kNothing, kNothing, kNothing},
       Kind::GaveUp,
       {},
       3},
  };
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.what);
    TrialSession session("P", ending.bothSides);
    std::vector<std::string> said = Play(&session, ending.answers);
    EXPECT_EQ(session.Step().kind, ending.kind) << testing::PrintToString(said);
    if (ending.kind == Kind::Done) {
      EXPECT_EQ(session.Profile(), ending.profile);
    }
    EXPECT_EQ(session.Trials(), ending.trials);
  }
}

// Each trial is printed as the settings that the answers so far changed:
// a single pass on the edge to try, two passes without pairing backwards,
// the stack put back as the trial asks.
TEST(TrialSession, PrintsEachTrialWithTheSettingsToTry) {
  struct Case {
    bool bothSides;
    std::vector<std::string> answers;  // before the trial
    std::vector<PlannedJob> jobs;
    std::string stack;  // the words between two passes
  };
  const PlannedJob kPasses[] = {{Pass::kFirst, false, false, kOneSided},
                                {Pass::kSecond, false, false, kOneSided}};
  const Case kCases[] = {
      {true, {}, {{Pass::kSingle, false, false, kTwoSidedShortEdge}}, ""},
      {true, {"upside-down pages"}, {{Pass::kSingle, false, false, kTwoSidedLongEdge}}, ""},
      {true,
       {"upside-down pages", "upside-down pages"},
       {{Pass::kSingle, false, true, kTwoSidedShortEdge}},
       ""},
      {true,
       {"page 1 inside, not on the cover"},
       {kPasses[0], kPasses[1]},
       "turned over on its short edge:"},
      {false, {}, {kPasses[0], kPasses[1]}, "turned over on its short edge:"},
      {false,
       {"nothing: page 1's side is printed twice"},
       {kPasses[0], kPasses[1]},
       "as it came out, not turned over:"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.answers));
    TrialSession session("P", c.bothSides);
    for (const std::string& answer : c.answers) {
      session.Printed();
      const auto& choices = session.Step().choices;
      ASSERT_TRUE(
          session.Answer(std::find(choices.begin(), choices.end(), answer) - choices.begin()));
    }
    ASSERT_EQ(session.Step().kind, TrialStep::Kind::PrintTrial);
    EXPECT_EQ(session.Step().trial.jobs, c.jobs);
    if (c.stack.empty()) {
      EXPECT_EQ(session.Step().trial.between, "");
    } else {
      EXPECT_NE(session.Step().trial.between.find(c.stack), std::string::npos)
          << session.Step().trial.between;
    }
  }
}

TEST(TrialSession, AnAnswerThatIsNotAChoiceChangesNothing) {
  TrialSession session("P", true);
  EXPECT_FALSE(session.Answer(0));  // nothing is asked while the trial prints
  session.Printed();
  TrialStep asked = session.Step();
  ASSERT_EQ(asked.kind, TrialStep::Kind::Ask);
  EXPECT_FALSE(session.Answer(asked.choices.size()));
  EXPECT_FALSE(session.Answer(static_cast<size_t>(-1)));
  session.Printed();  // nothing is printed while a question waits
  EXPECT_EQ(session.Step().question, asked.question);
  EXPECT_EQ(session.Step().choices, asked.choices);
  EXPECT_EQ(session.Trials(), 1);
}

// A trial that ends in two passes asks how many sheets the tray holds, once,
// and keeps the answer as the run's size; one that ends in one pass, where
// there are no runs, does not ask.
TEST(TrialSession, AsksWhatTheTrayHoldsWhenItEndsInTwoPasses) {
  for (bool bothSides : {true, false}) {
    SCOPED_TRACE(bothSides ? "both sides" : "one side");
    TrialSession session("P", bothSides);
    session.Printed();
    std::vector<std::string> answers =
        bothSides ? std::vector<std::string>{"pages 1 to 8 in order"}
                  : std::vector<std::string>{"two pages, the same way up as page 1",
                                             "pages 2 and 7", "on the cover"};
    for (const std::string& answer : answers) {
      const auto& choices = session.Step().choices;
      ASSERT_TRUE(
          session.Answer(std::find(choices.begin(), choices.end(), answer) - choices.begin()));
    }
    if (bothSides) {
      EXPECT_EQ(session.Step().kind, TrialStep::Kind::Done);
      EXPECT_EQ(session.Profile().runSheets, kDefaultRunSheets);
      continue;
    }
    TrialStep asked = session.Step();
    ASSERT_EQ(asked.kind, TrialStep::Kind::AskNumber);
    EXPECT_NE(asked.question.find("How many sheets of paper does the printer's tray hold?"),
              std::string::npos);
    EXPECT_EQ(asked.low, kFewestRunSheets);
    EXPECT_EQ(asked.high, kMostRunSheets);
    EXPECT_EQ(asked.fallback, kDefaultRunSheets);
    EXPECT_FALSE(session.AnswerNumber(0));
    EXPECT_FALSE(session.AnswerNumber(kMostRunSheets + 1));
    EXPECT_FALSE(session.Answer(0));  // it asks for a number, not a choice
    EXPECT_EQ(session.Step().kind, TrialStep::Kind::AskNumber);
    ASSERT_TRUE(session.AnswerNumber(120));
    EXPECT_EQ(session.Step().kind, TrialStep::Kind::Done);
    EXPECT_EQ(session.Profile().runSheets, 120);
    EXPECT_NE(testing::PrintToString(session.Step().say).find("Runs of at most 120 sheets"),
              std::string::npos);
  }
}

// The question on the back of page 1 says how to turn the sheet to see it:
// turned the other way, the answer would be the opposite.
TEST(TrialSession, SaysHowToTurnTheSheetToSeeItsBack) {
  TrialSession session("P", false);
  session.Printed();
  std::string said = testing::PrintToString(session.Step().say);
  EXPECT_NE(said.find("turn the sheet over as you turn a page of a book, from side to side"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("turned top over bottom, the back shows the other way up"), std::string::npos)
      << said;
}

}  // namespace
