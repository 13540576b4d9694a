#include "pictures.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "paper_path.h"

namespace guide {
namespace {

using paper::Page;
using paper::Pile;
using paper::Turn;

// A page as drawn: half of a landscape sheet, portrait.
constexpr int kPageWidth = 60;
constexpr int kPageHeight = 84;
constexpr int kSheetWidth = 2 * kPageWidth;
constexpr char kFont[] = "font-family=\"sans-serif\"";
constexpr char kLeadingEdgeColour[] = "#c0392b";

class Svg {
 public:
  Svg(int width, int height, const std::string& title) {
    out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
         << height << "\" viewBox=\"0 0 " << width << " " << height << "\" role=\"img\">\n<title>"
         << title << "</title>\n"
         << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
  }

  // Text centred on x, its baseline at y.
  void Text(int x, int y, int size, const std::string& text, const std::string& extra = "") {
    out_ << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\" " << kFont
         << " text-anchor=\"middle\"" << (extra.empty() ? "" : " ") << extra << ">" << text
         << "</text>\n";
  }

  void Rect(int x, int y, int width, int height, const std::string& style) {
    out_ << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width << "\" height=\""
         << height << "\" " << style << "/>\n";
  }

  void Line(int x1, int y1, int x2, int y2, const std::string& style) {
    out_ << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\" "
         << style << "/>\n";
  }

  // An arrow from (x1, y) to (x2, y), pointing right.
  void Arrow(int x1, int x2, int y) {
    Line(x1, y, x2 - 8, y, "stroke=\"#333333\" stroke-width=\"2\"");
    out_ << "<path d=\"M " << x2 << " " << y << " L " << x2 - 10 << " " << y - 6 << " L " << x2 - 10
         << " " << y + 6 << " Z\" fill=\"#333333\"/>\n";
  }

  // A page number, with a bar below it so that a 6 upside down is not a 9.
  void PageNumber(int centreX, int centreY, Page page) {
    if (page.number == 0) return;
    out_ << "<g";
    if (page.upsideDown) {
      out_ << " transform=\"rotate(180 " << centreX << " " << centreY << ")\"";
    }
    out_ << ">\n";
    Text(centreX, centreY + 12, 34, page.number < 0 ? "?" : std::to_string(page.number),
         "font-weight=\"bold\"");
    Line(centreX - 10, centreY + 20, centreX + 10, centreY + 20,
         "stroke=\"#000000\" stroke-width=\"3\"");
    out_ << "</g>\n";
  }

  std::string Finish() {
    out_ << "</svg>\n";
    return out_.str();
  }

 private:
  std::ostringstream out_;
};

constexpr char kPaper[] = "fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1.5\"";
constexpr char kFold[] = "stroke=\"#888888\" stroke-width=\"1\" stroke-dasharray=\"4 3\"";

// What the reader sees from above on the sheet that lies on top of the pile.
std::pair<Page, Page> SeenOnTop(const Pile& pile) {
  return {paper::Seen(pile.front(), true, false), paper::Seen(pile.front(), true, true)};
}

enum class Edge { None, Left, Right };

// A landscape sheet at (x, y) showing two pages, the fold dashed between them,
// and the short edge that came out of the printer first in colour.
void DrawSheet(Svg* svg, int x, int y, std::pair<Page, Page> pages, Edge leading = Edge::None) {
  svg->Rect(x, y, kSheetWidth, kPageHeight, kPaper);
  svg->Line(x + kPageWidth, y, x + kPageWidth, y + kPageHeight, kFold);
  svg->PageNumber(x + kPageWidth / 2, y + kPageHeight / 2, pages.first);
  svg->PageNumber(x + kPageWidth + kPageWidth / 2, y + kPageHeight / 2, pages.second);
  if (pages.first.number == 0 && pages.second.number == 0) {
    svg->Text(x + kPageWidth, y + kPageHeight / 2 + 4, 11, "blank side up",
              "fill=\"#777777\" font-style=\"italic\"");
  }
  if (leading != Edge::None) {
    int edgeX = leading == Edge::Left ? x : x + kSheetWidth;
    svg->Line(edgeX, y, edgeX, y + kPageHeight,
              std::string("stroke=\"") + kLeadingEdgeColour + "\" stroke-width=\"5\"");
  }
}

// What the pile shows underneath, as the reader sees it when turning it over
// like a leaf: "blank", or the two pages, left first.
std::string SeenUnderneath(const Pile& pile) {
  Page left = paper::Seen(pile.back(), false, false);
  Page right = paper::Seen(pile.back(), false, true);
  if (left.number == 0 && right.number == 0) return "underneath: blank";
  std::string text =
      "underneath: " + std::to_string(left.number) + " | " + std::to_string(right.number);
  return left.upsideDown ? text + ", upside down" : text;
}

// A pile of two sheets: the lower one shows at the edges, and what lies
// underneath is written below it.
void DrawPile(Svg* svg, int x, int y, const Pile& pile, Edge leading) {
  svg->Rect(x + 6, y + 6, kSheetWidth, kPageHeight, kPaper);
  DrawSheet(svg, x, y, SeenOnTop(pile), leading);
  svg->Text(x + kSheetWidth / 2 + 3, y + kPageHeight + 24, 11, SeenUnderneath(pile),
            "fill=\"#555555\"");
}

// The first pass of the 8-page trial: the fronts of the booklet's sheets,
// from the outer sheet in.
std::vector<int> TrialFronts() {
  std::vector<int> numbers;
  for (const paper::Sheet& sheet : paper::Booklet(8, 8)) {
    numbers.push_back(sheet.faces[0][0].side.left);
    numbers.push_back(sheet.faces[0][0].side.right);
  }
  return numbers;
}

// The three ways to put the printed stack back into the tray, each shown on
// the trial's first pass as one printer delivers it (face up, the sheet
// printed last on top).
Picture PutTheStackBack() {
  const Pile tray = paper::FreshPaper(2);
  Pile remaining = tray;
  Pile delivered;
  paper::PrintJob(paper::OneSidedPrinter{paper::Feed::TopSheet, paper::PrintedFace::Up,
                                         paper::Path::KeepsFaces},
                  TrialFronts(), &remaining, &delivered);

  struct Way {
    Turn turn;
    std::string name;
  };
  const Way ways[] = {
      {paper::kAsItIs, "as it came out"},
      {paper::kOverShortEdge, paper::Describe(paper::kOverShortEdge)},
      {paper::kTurnedRound, paper::Describe(paper::kTurnedRound)},
  };
  constexpr int kRow = 140;
  constexpr int kTop = 46;
  constexpr int kBeforeX = 70;
  constexpr int kAfterX = 420;
  const int height = kTop + 3 * kRow + 24;
  Svg svg(590, height, "The three ways to put the printed stack back into the tray");
  svg.Text(kBeforeX + 63, 22, 13, "as it came out of the printer", "font-weight=\"bold\"");
  svg.Text(kAfterX + 63, 22, 13, "as you put it back", "font-weight=\"bold\"");
  int y = kTop;
  for (const Way& way : ways) {
    Pile after = paper::Turned(delivered, way.turn);
    // The edge that came out first is the right one as the stack came out;
    // turning over on the short edge or round takes it to the left.
    Edge leading = way.turn.over == way.turn.round ? Edge::Right : Edge::Left;
    DrawPile(&svg, kBeforeX, y, delivered, Edge::Right);
    svg.Text(305, y + kPageHeight / 2 - 10, 12, way.name);
    svg.Arrow(210, 403, y + kPageHeight / 2);
    DrawPile(&svg, kAfterX, y, after, leading);
    y += kRow;
  }
  svg.Line(173, height - 22, 173, height - 8,
           std::string("stroke=\"") + kLeadingEdgeColour + "\" stroke-width=\"5\"");
  svg.Text(315, height - 10, 12, "the edge that came out of the printer first");
  return {"stack-back.svg", svg.Finish()};
}

// A folded booklet seen from the front: its cover, the fold on the left.
void DrawCover(Svg* svg, int x, int y, const Pile& pile) {
  svg->Rect(x + 4, y + 3, kPageWidth, kPageHeight, kPaper);
  svg->Rect(x, y, kPageWidth, kPageHeight, kPaper);
  svg->Line(x, y, x, y + kPageHeight, "stroke=\"#000000\" stroke-width=\"3\"");
  // Folded with the top sheet outside, the cover is the right half of the
  // top sheet's upper face.
  svg->PageNumber(x + kPageWidth / 2, y + kPageHeight / 2, paper::Seen(pile.front(), true, true));
}

// The folded trial: page 1 on the cover or inside, and where the back of
// page 1 is.
Picture FoldedTrial() {
  const Pile right = paper::Booklet(8, 8);
  const Pile innerOutside = {right[1], right[0]};
  // The sheet that holds page 1, taken out and unfolded, and turned over on
  // its short edge as a leaf of the booklet turns.
  const Pile pageOneSheet = {right[0]};
  const Pile itsBack = paper::Turned(pageOneSheet, paper::kOverShortEdge);

  constexpr int kY = 40;
  Svg svg(620, 190, "The folded trial: where page 1 is, and where its back is");
  svg.Text(70, 22, 13, "on the cover", "font-weight=\"bold\"");
  DrawCover(&svg, 40, kY, right);
  svg.Text(70, kY + kPageHeight + 24, 12, "page 1 is on");
  svg.Text(70, kY + kPageHeight + 39, 12, "the cover");

  svg.Text(180, 22, 13, "inside", "font-weight=\"bold\"");
  DrawCover(&svg, 150, kY, innerOutside);
  svg.Text(180, kY + kPageHeight + 24, 12, "another page on");
  svg.Text(180, kY + kPageHeight + 39, 12, "the cover: page 1");
  svg.Text(180, kY + kPageHeight + 54, 12, "is inside");

  svg.Text(440, 22, 13, "the back of page 1", "font-weight=\"bold\"");
  DrawSheet(&svg, 260, kY, SeenOnTop(pageOneSheet));
  svg.Text(320, kY + kPageHeight + 24, 12, "page 1's sheet, unfolded");
  svg.Text(415, kY + kPageHeight / 2 - 20, 12, "turn it over");
  svg.Text(415, kY + kPageHeight / 2 - 6, 12, "like a leaf");
  svg.Arrow(388, 442, kY + kPageHeight / 2 + 6);
  DrawSheet(&svg, 460, kY, SeenOnTop(itsBack));
  svg.Text(520, kY + kPageHeight + 24, 12, "its back: what the");
  svg.Text(520, kY + kPageHeight + 39, 12, "tables ask about");
  return {"trial-folded.svg", svg.Finish()};
}

// The print settings: two pages side by side, left to right, on a landscape
// sheet, the back flipped on the short edge; flipped on the long edge, the
// back comes out upside down.
Picture PrintSettings() {
  const std::vector<int> firstSheet = {8, 1, 2, 7};
  Pile shortEdge;
  paper::PrintJob(paper::TwoSidedPrinter{paper::Delivery::FaceUp, paper::Flip::ShortEdge},
                  firstSheet, &shortEdge);
  Pile longEdge;
  paper::PrintJob(paper::TwoSidedPrinter{paper::Delivery::FaceUp, paper::Flip::LongEdge},
                  firstSheet, &longEdge);

  constexpr int kY = 40;
  Svg svg(580, 190,
          "Print settings: two pages to a side, left to right, flipped on the short edge");
  svg.Text(80, 22, 13, "one side", "font-weight=\"bold\"");
  DrawSheet(&svg, 20, kY, SeenOnTop(shortEdge));
  svg.Text(50, kY + kPageHeight + 16, 11, "first", "fill=\"#555555\"");
  svg.Text(110, kY + kPageHeight + 16, 11, "second", "fill=\"#555555\"");
  svg.Text(80, kY + kPageHeight + 36, 12, "two pages side by side,");
  svg.Text(80, kY + kPageHeight + 51, 12, "left to right, landscape");

  svg.Text(190, kY + kPageHeight / 2 - 20, 12, "flipped on");
  svg.Text(190, kY + kPageHeight / 2 - 6, 12, "the short edge");
  svg.Arrow(150, 228, kY + kPageHeight / 2 + 6);
  svg.Text(300, 22, 13, "the other side", "font-weight=\"bold\"");
  DrawSheet(&svg, 240, kY, SeenOnTop(paper::Turned(shortEdge, paper::kOverShortEdge)));
  svg.Text(300, kY + kPageHeight + 36, 12, "right: the same way up");
  svg.Text(300, kY + kPageHeight + 51, 12, "as a leaf turns");

  svg.Text(480, 22, 13, "not this", "font-weight=\"bold\" fill=\"#777777\"");
  DrawSheet(&svg, 420, kY, SeenOnTop(paper::Turned(longEdge, paper::kOverShortEdge)));
  svg.Text(480, kY + kPageHeight + 36, 12, "flipped on the long edge:", "fill=\"#555555\"");
  svg.Text(480, kY + kPageHeight + 51, 12, "upside down", "fill=\"#555555\"");
  return {"print-settings.svg", svg.Finish()};
}

}  // namespace

std::vector<Picture> Pictures() { return {PrintSettings(), PutTheStackBack(), FoldedTrial()}; }

}  // namespace guide
