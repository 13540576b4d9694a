// The users' guide as a user follows it: its tables, read from the guide
// itself, and what the folded 8-page trial shows, in the words of the
// tables' first columns. Shared by the tests that play the guide on every
// kind of printer: through the host's Print dialog (tests/printer/) and as
// a booklet PDF (tests/pdf/).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "paper_path.h"

namespace users_guide {

struct Table {
  int line = 0;  // of the guide, for messages
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      cell += line[i];
      continue;
    }
    size_t first = cell.find_first_not_of(' ');
    cells.push_back(first == std::string::npos
                        ? ""
                        : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    cell.clear();
  }
  return cells;
}

// Every table of the guide, by the words of its header row.
inline std::map<std::vector<std::string>, Table> ReadTables(const std::filesystem::path& guide) {
  std::ifstream in(guide);
  EXPECT_TRUE(in) << guide;
  std::map<std::vector<std::string>, Table> tables;
  Table* table = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.rfind('|', 0) != 0) {
      table = nullptr;
    } else if (table == nullptr) {
      table = &tables[Cells(line)];
      *table = Table{number, Cells(line), {}};
    } else if (line.find("---") == std::string::npos) {
      table->rows.push_back(Cells(line));
    }
  }
  return tables;
}

// The folded trial as the user sees it.
struct TrialView {
  bool readsRight = false;       // pages 1 to 8 in order, upright
  bool eightRightOfOne = false;  // on page 1's side, page 8 is on its right
  bool pageOneOnCover = false;   // the front cover, the fold on its left
  bool backEmpty = false;        // the second pass went onto page 1's side
  bool backUpsideDown = false;
  std::set<int> backPages;
};

inline TrialView Look(const paper::Pile& pile) {
  TrialView view;
  view.readsRight = paper::ReadsRight(pile, 8, 8);
  for (size_t i = 0; i < pile.size(); ++i) {
    const paper::Sheet& sheet = pile[i];
    for (int face : {0, 1}) {
      const paper::Face& prints = sheet.faces[face];
      auto one = std::find_if(prints.begin(), prints.end(), [](const paper::Print& print) {
        return print.side.left == 1 || print.side.right == 1;
      });
      if (one == prints.end()) continue;
      // Pages on one side of the sheet stand the same way up: with page 1
      // upright, its neighbour is on its left or on its right.
      view.eightRightOfOne = one->side.left == 1 && one->side.right == 8;
      // On the outside of the folded pile, page 1 is the cover when the fold
      // is on its left, and the back cover when page 8 is on its left.
      bool up = face == paper::UpFace(sheet);
      bool outside = (i == 0 && up) || (i + 1 == pile.size() && !up);
      view.pageOneOnCover = outside && !view.eightRightOfOne;
      const paper::Face& back = sheet.faces[1 - face];
      view.backEmpty = back.empty();
      if (!back.empty()) {
        view.backUpsideDown = back[0].upsideDown != one->upsideDown;
        view.backPages = {back[0].side.left, back[0].side.right};
      }
      return view;
    }
  }
  ADD_FAILURE() << "the trial has no page 1";
  return view;
}

// A phrase of a table's first columns: what the folded trial shows.
using Shows = std::function<bool(const TrialView&)>;

// What each phrase of the first columns of the trial's tables means.
inline const std::map<std::string, Shows>& TrialShows() {
  static const std::map<std::string, Shows> shows = {
      {"page 8 to the right of page 1", [](const TrialView& v) { return v.eightRightOfOne; }},
      {"anything, with page 8 to the right of page 1",
       [](const TrialView& v) { return v.eightRightOfOne; }},
      {"pages 1 to 8 in order", [](const TrialView& v) { return v.readsRight; }},
      {"upside-down pages", [](const TrialView& v) { return !v.backEmpty && v.backUpsideDown; }},
      {"page 1 inside, not on the cover", [](const TrialView& v) { return !v.pageOneOnCover; }},
      {"two pages, the same way up as page 1",
       [](const TrialView& v) { return !v.backEmpty && !v.backUpsideDown; }},
      {"two pages, upside down",
       [](const TrialView& v) { return !v.backEmpty && v.backUpsideDown; }},
      {"nothing: page 1's side is printed twice", [](const TrialView& v) { return v.backEmpty; }},
      {"pages 2 and 7",
       [](const TrialView& v) {
         return v.backPages == std::set<int>{2, 7};
       }},
      {"pages 4 and 5",
       [](const TrialView& v) {
         return v.backPages == std::set<int>{4, 5};
       }},
      {"on the cover", [](const TrialView& v) { return v.pageOneOnCover; }},
      {"inside", [](const TrialView& v) { return !v.pageOneOnCover; }},
  };
  return shows;
}

// Returns the first row of the table whose phrases in its first columns all
// hold for what the trial shows; nothing when none fits. A phrase that means
// nothing to the reader fits nothing.
inline const std::vector<std::string>* FirstRowThatFits(const Table& table, const TrialView& view) {
  for (const std::vector<std::string>& row : table.rows) {
    if (row.size() != table.header.size()) continue;
    bool shows = true;
    for (size_t i = 0; i + 1 < row.size(); ++i) {
      auto phrase = TrialShows().find(row[i]);
      shows = shows && phrase != TrialShows().end() && phrase->second(view);
    }
    if (shows) return &row;
  }
  return nullptr;
}

// What the user does after a trial, and whether to print the trial again.
enum class Next { Done, TrialAgain, OneSideAtATime };

// What each phrase of a table's last column makes the user do to the way
// they print (a `Procedure` of the test's own).
template <typename Procedure>
using Actions = std::map<std::string, std::function<Next(Procedure*)>>;

// The guide's tables that a test follows, and what their last columns mean.
template <typename Procedure>
class Guide {
 public:
  // Reads the tables headed `headers` from the guide; a table that is
  // missing, a row of other columns, and a phrase that the test cannot see
  // or do fail the test.
  Guide(const std::filesystem::path& file, const std::vector<std::vector<std::string>>& headers,
        Actions<Procedure> actions)
      : tables_(ReadTables(file)), actions_(std::move(actions)) {
    for (const auto& header : headers) {
      auto table = tables_.find(header);
      if (table == tables_.end()) {
        ADD_FAILURE() << file << " has no table headed | " << header[0] << " | ...";
        continue;
      }
      for (const auto& row : table->second.rows) {
        if (row.size() != header.size()) {
          ADD_FAILURE() << "a row of the table at line " << table->second.line << " has "
                        << row.size() << " columns";
          continue;
        }
        for (size_t i = 0; i + 1 < row.size(); ++i) {
          EXPECT_TRUE(TrialShows().count(row[i]))
              << "the guide's \"" << row[i] << "\" is not a thing that this test can see";
        }
        EXPECT_TRUE(actions_.count(row.back()))
            << "the guide's \"" << row.back() << "\" is not a thing that this test can do";
      }
    }
  }

  // Does what the first row of the table that the trial shows says. Returns
  // what comes next, or nothing when no row fits the trial.
  std::optional<Next> Apply(const std::vector<std::string>& header, const TrialView& view,
                            Procedure* procedure, std::string* log) const {
    auto table = tables_.find(header);
    if (table == tables_.end()) return std::nullopt;
    const std::vector<std::string>* row = FirstRowThatFits(table->second, view);
    auto action = row != nullptr ? actions_.find(row->back()) : actions_.end();
    if (action == actions_.end()) {
      *log += " -> no row of the table at line " + std::to_string(table->second.line) + " fits";
      return std::nullopt;
    }
    *log += " -> \"" + row->back() + "\"";
    return action->second(procedure);
  }

 private:
  std::map<std::vector<std::string>, Table> tables_;
  Actions<Procedure> actions_;
};

// The tables of the duplex trial, which both ways of printing follow.
inline const std::vector<std::string> kStackTable = {"On the back of page 1", "Put the stack back"};
inline const std::vector<std::string> kBackwardsTable = {"On the back of page 1", "Page 1 folded",
                                                         "Pair backwards"};

// The most trials of one kind that a printer may take, as the guide says; a
// guide that asks for more goes round in circles.
constexpr int kMostTrials = 3;

// How a test prints the 8-page trial in a way of its own, and folds it.
template <typename Procedure>
using PrintTrial = std::function<TrialView(const Procedure&)>;

// Follows the trial in one pass on a printer of both sides: prints it as
// `procedure` says, does what the first row of `table` that fits says, and
// again while the row says to print the trial again. Returns the way it
// leads to, or nothing when it sends the user to print one side at a time;
// `lost` when it leads nowhere.
template <typename Procedure>
std::optional<Procedure> FollowSinglePassTrial(const Guide<Procedure>& guide,
                                               const std::vector<std::string>& table,
                                               Procedure procedure,
                                               const PrintTrial<Procedure>& print, std::string* log,
                                               bool* lost) {
  for (int trial = 0; trial < kMostTrials; ++trial) {
    *log += "; single-pass trial";
    std::optional<Next> next = guide.Apply(table, print(procedure), &procedure, log);
    if (next == Next::TrialAgain) continue;
    if (next == Next::Done) return procedure;
    *lost = next != Next::OneSideAtATime;
    return std::nullopt;
  }
  *lost = true;
  return std::nullopt;
}

// Follows the trial in two passes, one side at a time: prints it as
// `procedure` says, then does what the stack table says, again while it says
// to print the trial again, and what the pair-backwards table says. Returns
// the way it leads to, or nothing.
template <typename Procedure>
std::optional<Procedure> FollowTwoPassTrial(const Guide<Procedure>& guide, Procedure procedure,
                                            const PrintTrial<Procedure>& print, std::string* log) {
  for (int trial = 0; trial < kMostTrials; ++trial) {
    *log += "; duplex trial";
    TrialView view = print(procedure);
    std::optional<Next> next = guide.Apply(kStackTable, view, &procedure, log);
    if (next == Next::TrialAgain) continue;
    if (next != Next::Done || guide.Apply(kBackwardsTable, view, &procedure, log) != Next::Done) {
      return std::nullopt;
    }
    return procedure;
  }
  *log += "; still no booklet after " + std::to_string(kMostTrials) + " trials";
  return std::nullopt;
}

}  // namespace users_guide
