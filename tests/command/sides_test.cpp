// The sides of a pass: the one order that the --sheets picture and the
// booklet PDF are made of, against the sequence that the plug-in delivers.
#include "pdf/sides.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "booklet_settings.h"
#include "sequence/prepare.h"

namespace {

TEST(Sides, SignaturesDivideTheScoreIntoBookletsOfSoManySheets) {
  struct Case {
    int pages, sheetsEach;
    std::vector<Signature> signatures;
  };
  const Case cases[] = {
      // pages  each  booklets: {first page, pages, sheets}
      {1, 0, {{1, 1, 1}}},
      {10, 0, {{1, 10, 3}}},
      {16, 4, {{1, 16, 4}}},
      {17, 4, {{1, 16, 4}, {17, 1, 1}}},
      {40, 4, {{1, 16, 4}, {17, 16, 4}, {33, 8, 2}}},
      {42, 5, {{1, 20, 5}, {21, 20, 5}, {41, 2, 1}}},
      {3, 10, {{1, 3, 1}}},
      {8, 1, {{1, 4, 1}, {5, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages, " + std::to_string(c.sheetsEach) + " each");
    std::vector<Signature> signatures = Signatures(c.pages, c.sheetsEach);
    ASSERT_EQ(signatures.size(), c.signatures.size());
    for (size_t i = 0; i < signatures.size(); ++i) {
      EXPECT_EQ(signatures[i].firstPage, c.signatures[i].firstPage) << i;
      EXPECT_EQ(signatures[i].pages, c.signatures[i].pages) << i;
      EXPECT_EQ(signatures[i].sheets, c.signatures[i].sheets) << i;
    }
  }
}

// The sides as the sequence writes them: each side's left and right page,
// the blank page where the booklet has none.
std::string Sequence(const std::vector<PrintedSide>& sides, int blank) {
  std::string text;
  for (const PrintedSide& side : sides) {
    for (int page : {side.left, side.right}) {
      text += (text.empty() ? "" : ",") + std::to_string(page == 0 ? blank : page);
    }
  }
  return text;
}

// For every document that the plug-in accepts, in every pass and pair
// order, the sides are the sequence it delivers, two pages to a side, left
// page first; a front lies on an even side, and 0 stands exactly where the
// booklet has no page.
TEST(Sides, AreTheSequenceThatThePlugInDelivers) {
  // Each pass, and the plug-in's own code for it.
  const std::pair<Pass, int16_t> kPasses[] = {
      {Pass::kSingle, SinglePass}, {Pass::kFirst, DuplexFirstPass}, {Pass::kSecond, DuplexSecondPass}};
  for (int pages = 1; pages <= 340; ++pages) {
    for (auto [pass, passMode] : kPasses) {
      for (bool backwards : {false, true}) {
        SCOPED_TRACE(std::to_string(pages) + " pages, pass " + PassName(pass) +
                     (backwards ? ", backwards" : ""));
        EXPECT_EQ(PluginPassMode(pass), passMode);
        BookletSettings settings{};
        settings.pageCount = static_cast<int16_t>(pages);
        settings.blankPage = static_cast<int16_t>(pages);
        settings.passMode = passMode;
        settings.pairBackwards = backwards ? 1 : 0;
        PreparedSequence sequence;
        PrepareSequence(settings, &sequence);
        if (sequence.outcome == SequenceOutcome::Refused) continue;
        std::vector<PrintedSide> sides = SidesOfPass(Signatures(pages, 0), pass, backwards);
        EXPECT_EQ(Sequence(sides, pages), sequence.text);
        int sheets = (pages + 3) / 4;
        for (const PrintedSide& side : sides) {
          EXPECT_EQ(side.signature, 0);
          if (pass != Pass::kSingle) {
            EXPECT_EQ(side.front, pass == Pass::kFirst);
          }
          // The sheet's positions, counted from the booklet's first page.
          int outer = 4 * sheets - 2 * side.sheet;
          int inner = 2 * side.sheet + 1;
          int expectedLeft = side.front ? outer : inner + 1;
          int expectedRight = side.front ? inner : outer - 1;
          EXPECT_EQ(side.left, expectedLeft <= pages ? expectedLeft : 0);
          EXPECT_EQ(side.right, expectedRight <= pages ? expectedRight : 0);
        }
      }
    }
  }
}

// Signatures: the booklets one after another, each with the pages of the
// whole score that it holds; backwards, the whole pass last side first.
TEST(Sides, OfSignaturesAreEachBookletsSidesInTurn) {
  for (int pages : {1, 5, 16, 17, 40, 42, 99}) {
    for (int each : {1, 2, 5}) {
      for (Pass pass : {Pass::kSingle, Pass::kFirst, Pass::kSecond}) {
        SCOPED_TRACE(std::to_string(pages) + " pages, " + std::to_string(each) +
                     " sheets each, pass " + PassName(pass));
        std::vector<Signature> signatures = Signatures(pages, each);
        std::vector<PrintedSide> expected;
        for (size_t i = 0; i < signatures.size(); ++i) {
          for (PrintedSide side : SidesOfPass(Signatures(signatures[i].pages, 0), pass, false)) {
            side.signature = static_cast<int>(i);
            for (int* page : {&side.left, &side.right}) {
              if (*page != 0) *page += signatures[i].firstPage - 1;
            }
            expected.push_back(side);
          }
        }
        EXPECT_EQ(SidesOfPass(signatures, pass, false), expected);
        std::vector<PrintedSide> reversed(expected.rbegin(), expected.rend());
        EXPECT_EQ(SidesOfPass(signatures, pass, true), reversed);
      }
    }
  }
}

TEST(Sides, AThickBookletGetsANoteThatNamesSignatures) {
  EXPECT_EQ(ThickBookletNote(20), "");
  EXPECT_EQ(ThickBookletNote(1), "");
  std::string note = ThickBookletNote(21);
  EXPECT_NE(note.find("21 sheets"), std::string::npos) << note;
  EXPECT_NE(note.find("--signature"), std::string::npos) << note;
  EXPECT_EQ(note.back(), '\n');
}

}  // namespace
