// The paper path for a booklet PDF: sides whose pages are already placed,
// a back turned half a turn for a printer that flips on the long edge, and
// a score printed as several booklets stacked.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "paper_path.h"

namespace {

using paper::Pile;
using paper::PlacedSide;
using paper::Turn;

// The sides of an 8-page booklet in a single pass, as a PDF carries them.
std::vector<PlacedSide> EightPages(bool backsTurned) {
  return {{{8, 1}, false}, {{2, 7}, backsTurned}, {{6, 3}, false}, {{4, 5}, backsTurned}};
}

// A PDF's page is one side: the driver's page order for two pages to a side
// does not apply, and a two-sided printer prints it as a job of the same
// pages printed left to right would.
TEST(PlacedSides, APrinterPrintsEachSideAsItComes) {
  for (const paper::TwoSidedPrinter& printer : paper::AllTwoSidedPrinters()) {
    SCOPED_TRACE(paper::Describe(printer));
    Pile placed;
    paper::PrintSides(printer, EightPages(false), &placed);
    Pile job;
    paper::TwoSidedPrinter leftToRight = printer;
    leftToRight.order = paper::PageOrder::LeftToRight;
    paper::PrintJob(leftToRight, {8, 1, 2, 7, 6, 3, 4, 5}, &job);
    EXPECT_EQ(paper::Read(placed), paper::Read(job));
    // Right as it comes only face down, flipping on the short edge.
    bool right =
        printer.delivery == paper::Delivery::FaceDown && printer.flip == paper::Flip::ShortEdge;
    EXPECT_EQ(paper::ReadsRight(placed, 8, 0), right);
  }
  for (const paper::OneSidedPrinter& printer : paper::AllOneSidedPrinters()) {
    SCOPED_TRACE(paper::Describe(printer));
    Pile tray = paper::FreshPaper(2);
    Pile placed;
    ASSERT_TRUE(paper::PrintSides(printer, {{{8, 1}, false}, {{6, 3}, false}}, &tray, &placed));
    paper::OneSidedPrinter leftToRight = printer;
    leftToRight.order = paper::PageOrder::LeftToRight;
    tray = paper::FreshPaper(2);
    Pile job;
    ASSERT_TRUE(paper::PrintJob(leftToRight, {8, 1, 6, 3}, &tray, &job));
    EXPECT_EQ(paper::Read(placed), paper::Read(job));
    // A tray that runs out says so.
    tray = paper::FreshPaper(1);
    EXPECT_FALSE(paper::PrintSides(printer, EightPages(false), &tray, &placed));
  }
}

// A back that comes turned half a turn is what a printer that flips on the
// long edge needs: there it reads as an unturned back does on a printer that
// flips on the short edge, and on a one-sided printer it lies upside down
// against an unturned one.
TEST(PlacedSides, ABackTurnedHalfATurnMakesUpForTheLongEdge) {
  for (paper::Delivery delivery : {paper::Delivery::FaceDown, paper::Delivery::FaceUp}) {
    SCOPED_TRACE(delivery == paper::Delivery::FaceDown ? "face down" : "face up");
    Pile longEdge;
    paper::PrintSides({delivery, paper::Flip::LongEdge}, EightPages(true), &longEdge);
    Pile shortEdge;
    paper::PrintSides({delivery, paper::Flip::ShortEdge}, EightPages(false), &shortEdge);
    EXPECT_EQ(paper::Read(longEdge), paper::Read(shortEdge));
    Pile unturned;
    paper::PrintSides({delivery, paper::Flip::LongEdge}, EightPages(false), &unturned);
    EXPECT_NE(paper::Read(longEdge), paper::Read(unturned));
  }
  for (const paper::OneSidedPrinter& printer : paper::AllOneSidedPrinters()) {
    SCOPED_TRACE(paper::Describe(printer));
    for (bool turned : {false, true}) {
      Pile tray = paper::FreshPaper(1);
      Pile output;
      ASSERT_TRUE(paper::PrintSides(printer, {{{2, 7}, turned}}, &tray, &output));
      paper::Sheet sheet = output[0];
      const paper::Face& printed = sheet.faces[0].empty() ? sheet.faces[1] : sheet.faces[0];
      ASSERT_EQ(printed.size(), 1);
      // Upside down in its face's frame when the sheet lay turned round as
      // it was printed, and the other way round when the side came turned.
      paper::Sheet fresh;
      paper::PrintOn(&fresh, printer.face == paper::PrintedFace::Up, {2, 7});
      const paper::Face& plain = fresh.faces[0].empty() ? fresh.faces[1] : fresh.faces[0];
      EXPECT_EQ(printed[0].upsideDown, plain[0].upsideDown != turned);
    }
  }
}

// Booklets of these sheet counts holding pages 1..pages, stacked in order,
// each folded the right way, with nothing printed after the last page.
Pile Stacked(int pages, const std::vector<int>& booklets) {
  Pile stack;
  int before = 0;
  for (int sheets : booklets) {
    int held = std::min(4 * sheets, pages - before);
    for (paper::Sheet sheet : paper::Booklet(held, 0)) {
      for (paper::Face& face : sheet.faces) {
        for (int i = 0; i < face.size(); ++i) {
          for (int* number : {&face[i].side.left, &face[i].side.right}) {
            if (*number != 0) *number += before;
          }
        }
      }
      stack.push_back(sheet);
    }
    before += 4 * sheets;
  }
  return stack;
}

// The reader of stacked booklets: the stack that reads right does, whichever
// way it lies, and what goes wrong with a booklet or the stack makes it read
// wrong.
TEST(PlacedSides, StackedBookletsReadAsOne) {
  struct Case {
    int pages;
    std::vector<int> booklets;
  };
  const Case cases[] = {{1, {1}},        {8, {2}},           {13, {1, 1, 1, 1}}, {13, {3, 1}},
                        {45, {5, 5, 2}}, {45, {3, 3, 3, 3}}, {40, {5, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages in " + testing::PrintToString(c.booklets));
    Pile stack = Stacked(c.pages, c.booklets);
    EXPECT_EQ(paper::TurnToReadStacked(stack, c.pages, c.booklets), paper::kAsItIs);
    // Whichever way the stack lies, some turn of it reads right.
    for (Turn turn : {paper::kTurnedRound, paper::kOverShortEdge, paper::kOverLongEdge}) {
      EXPECT_EQ(paper::TurnToReadStacked(paper::Turned(stack, turn), c.pages, c.booklets), turn);
    }
    // One booklet reads as the reader of one folded pile says.
    if (c.booklets.size() == 1) {
      EXPECT_TRUE(paper::ReadsRight(stack, c.pages, 0));
    }
  }

  struct Fault {
    const char* what;
    std::function<void(Pile*, std::vector<int>*)> put;
  };
  const Fault faults[] = {
      {"two booklets swapped",
       [](Pile* p, std::vector<int>*) { std::rotate(p->begin(), p->begin() + 3, p->begin() + 6); }},
      {"one booklet turned over",
       [](Pile* p, std::vector<int>*) {
         Pile booklet = paper::Turned(Pile(p->begin() + 3, p->begin() + 6), paper::kOverShortEdge);
         std::copy(booklet.begin(), booklet.end(), p->begin() + 3);
       }},
      {"one sheet turned round",
       [](Pile* p, std::vector<int>*) { (*p)[4].lies = (*p)[4].lies + paper::kTurnedRound; }},
      {"the booklets' sheets counted otherwise",
       [](Pile*, std::vector<int>* b) {
         *b = {3, 2, 3, 3};
       }},
      {"folded as one booklet", [](Pile*, std::vector<int>* b) { *b = {11}; }},
      {"a sheet too many, folded on its own",
       [](Pile* p, std::vector<int>* b) {
         p->push_back(paper::Sheet{});
         b->push_back(1);
       }},
      {"a sheet missing",
       [](Pile* p, std::vector<int>* b) {
         p->pop_back();
         b->back() -= 1;
       }},
      {"a page printed in the last booklet's empty place",
       [](Pile* p, std::vector<int>*) { p->back().faces[0][0].side.left = 45; }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    std::vector<int> booklets = {3, 3, 3, 2};
    Pile stack = Stacked(42, booklets);
    ASSERT_TRUE(paper::TurnToReadStacked(stack, 42, booklets));
    fault.put(&stack, &booklets);
    EXPECT_FALSE(paper::TurnToReadStacked(stack, 42, booklets));
  }
}

}  // namespace
