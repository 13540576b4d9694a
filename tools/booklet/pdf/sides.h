// The sides of a booklet as a pass prints them: the one order that both the
// `--sheets` picture and the booklet PDF are made from. It comes from the
// plug-in's own walk of the sides (src/sequence/page_order.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sides that one print job of a booklet carries: every side, for a
// printer that prints both sides of a sheet; or, for one that prints one
// side at a time, the front sides (the first pass) or the back sides (the
// second).
enum class Pass { kSingle, kFirst, kSecond };

// Returns the plug-in's own code of the pass, as its settings keep it
// (SinglePass, DuplexFirstPass, DuplexSecondPass).
int16_t PluginPassMode(Pass pass);

// Returns the pass's name on the command line: single, first or second.
const char* PassName(Pass pass);

// One of the consecutive booklets that a score is printed as: each is folded
// on its own, and they are stacked in order. A score printed as one booklet
// is one of them.
struct Signature {
  int firstPage;  // of the whole score, from 1
  int pages;      // the score's pages in this booklet
  int sheets;     // the sheets it takes: its pages divided by 4, rounded up
};

// Returns the booklets of a score of `pages` pages, `sheetsEach` sheets to a
// booklet (the last may be shorter); one booklet for `sheetsEach` 0. Needs
// pages >= 1 and sheetsEach >= 0.
std::vector<Signature> Signatures(int pages, int sheetsEach);

// The most pages that one booklet can have: the side walk counts the
// positions of a booklet in 16 bits.
constexpr int kMostPagesInABooklet = 32764;

// One side of a sheet as the pass prints it.
struct PrintedSide {
  int signature;  // its booklet, from 0
  int sheet;      // its sheet within the booklet, from 0 for the outermost
  bool front;     // the front faces out of the folded booklet
  // The pages of the whole score on the left and on the right of the fold;
  // 0 where the booklet has no page (a position beyond the score's last
  // page, which is printed empty, or with the blank page).
  int left;
  int right;
  friend bool operator==(const PrintedSide&, const PrintedSide&) = default;
};

// Returns the sides that a pass prints, in the order it prints them: the
// fronts in the first pass, the backs in the second, every side in a single
// pass; booklet after booklet, each from its outer sheet in. With
// `backwards` ("Pair backwards") the same sides in reverse order: the whole
// pass last side first. Each booklet has at most kMostPagesInABooklet pages.
std::vector<PrintedSide> SidesOfPass(const std::vector<Signature>& signatures, Pass pass,
                                     bool backwards);

// About 16 to 20 sheets of office paper fold and take staples well as one
// booklet; a thicker one does not lie flat.
constexpr int kThickestGoodBooklet = 20;

// Returns a note for standard error when a booklet of `sheets` sheets is
// thicker than folds well, naming the option that prints the score as
// several booklets; an empty text otherwise.
std::string ThickBookletNote(int sheets);
