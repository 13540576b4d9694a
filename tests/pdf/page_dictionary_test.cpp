// What a page's dictionary says of how it shows, carried into the booklet:
// boxes of no size or turned round, which viewers pass over; a page without
// a usable MediaBox, shown as US Letter; /UserUnit, the size of the page's
// unit; a transparency group, which the page's content is drawn in; and
// links that do not print, which change nothing that prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "test_files.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;
using test_files::Bytes;
using test_files::Quoted;
using test_files::Write;

struct BoxCase {
  const char* what;
  std::string boxes;  // the second page's boxes
  bool letter;        // taken as US Letter, with a note
};

const BoxCase kBoxCases[] = {
    {"a MediaBox of no size", "/MediaBox [0 0 0 0]", true},
    {"a MediaBox that is no rectangle", "/MediaBox [0 0 /A4 (x)]", true},
    {"a MediaBox of one number", "/MediaBox 595", true},
    {"a MediaBox from its upper right corner", "/MediaBox [595.275591 841.889764 0 0]", false},
    {"a CropBox of no size", "/CropBox [9 9 9 9]", false},
    {"a CropBox beside the MediaBox", "/CropBox [-90 0 -10 842]", false},
    {"a CropBox below the MediaBox", "/CropBox [0 -90 595 -10]", false},
    {"a TrimBox of no size", "/TrimBox [5 5 5 5]", false},
    {"a TrimBox that is a line", "/TrimBox [0 9 595 9]", false},
};

// Where the baseline of page 2's foot word ("F2", 30 points above the
// page's foot) stands on the left half of an A4 sheet when the page shows
// as US Letter, from the sheet's top: the page fits the half's width.
double LetterFootBaseline(const reader::TextPage& side) {
  const double letterWidth = 612;
  const double letterHeight = 792;
  double s = std::min(side.width / 2 / letterWidth, side.height / letterHeight);
  double bottom = (side.height - letterHeight * s) / 2;
  return side.height - (bottom + 30 * s);
}

TEST(PageDictionary, BoxesOfNoSizeArePassedOverAndAPageWithoutOneIsUSLetter) {
  const fs::path root = TestFolder();
  int number = 0;
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = root / std::to_string(++number);
    fs::create_directories(folder);
    std::vector<scores::PageShape> pages = scores::A4Pages(2);
    pages[1].keys = c.boxes;
    scores::WriteScore(folder / "score.pdf", pages);
    const fs::path booklet = folder / "booklet.pdf";
    BookletRun run =
        RunBookletCommand({"pdf", (folder / "score.pdf").string(), "-o", booklet.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    if (c.letter) {
      EXPECT_EQ(run.err, "booklet pdf: page 2 of " + (folder / "score.pdf").string() +
                             " has no valid size (MediaBox): taken as US Letter, as PDF viewers "
                             "take it\n");
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(QpdfCheck(booklet), "");
    // Two pages: the front carries page 1 on its right, the back page 2 on
    // its left.
    std::vector<reader::TextPage> sides = reader::ReadText(booklet);
    ASSERT_EQ(sides.size(), 2u);
    const reader::TextPage& back = sides[1];
    EXPECT_EQ(reader::ReadAsSide(sides[0]).right, (reader::Placed{1, false}));
    if (!c.letter) {
      // The page shows whole, every corner in the left half.
      reader::ReadSide read = reader::ReadAsSide(back);
      EXPECT_EQ(read.left, (reader::Placed{2, false}));
      EXPECT_TRUE(read.problems.empty()) << testing::PrintToString(read.problems);
      for (const char* corner : {"TL2", "TR2", "BL2", "BR2"}) {
        std::optional<reader::Word> word = reader::FindWord(back, corner);
        ASSERT_TRUE(word.has_value()) << corner;
        EXPECT_LT(word->xMax, back.width / 2) << corner;
      }
      continue;
    }
    // As US Letter: its foot where a Letter page's foot stands in the half.
    // (The reader reads words that the page's box cuts off, so the top of
    // the A4 content, which Letter leaves out, cannot be told from here.)
    std::optional<reader::Word> foot = reader::FindWord(back, "F2");
    ASSERT_TRUE(foot.has_value());
    EXPECT_LT(foot->xMax, back.width / 2);
    EXPECT_NEAR(foot->yMax, LetterFootBaseline(back), 4);
  }
}

// A page of half A4's size in units of 2 points shows as large as A4: at
// its own size on A3, its words are twice as large as their size says, and
// it spans what an A4 page spans.
TEST(PageDictionary, APageIsAsLargeAsItsUserUnitMakesIt) {
  const fs::path folder = TestFolder();
  scores::PageShape half = scores::Sized(scores::kA4Width / 2, scores::kA4Height / 2);
  half.userUnit = 2;
  scores::WriteScore(folder / "score.pdf", {scores::PageShape{}, half});
  const fs::path booklet = folder / "booklet.pdf";
  BookletRun run = RunBookletCommand({"pdf", (folder / "score.pdf").string(), "-o",
                                      booklet.string(), "--scale", "1", "--paper", "a3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(QpdfCheck(booklet), "");
  std::vector<reader::TextPage> sides = reader::ReadText(booklet);
  ASSERT_EQ(sides.size(), 2u);
  auto word = [&](int side, const std::string& text) {
    std::optional<reader::Word> found = reader::FindWord(sides[side], text);
    EXPECT_TRUE(found.has_value()) << text;
    return found.value_or(reader::Word{});
  };
  reader::Word n1 = word(0, "N1");
  reader::Word n2 = word(1, "N2");
  EXPECT_NEAR((n2.yMax - n2.yMin) / (n1.yMax - n1.yMin), 2, 0.05);
  // The corner words stand 4 units in from the edges of the page.
  double span1 = word(0, "TR1").xMax - word(0, "TL1").xMin;
  double span2 = word(1, "TR2").xMax - word(1, "TL2").xMin;
  EXPECT_NEAR(span1, scores::kA4Width - 2 * 4, 1);
  EXPECT_NEAR(span2, 2 * (scores::kA4Width / 2 - 2 * 4), 1);
}

// What `qpdf --qdf` writes of a file: its objects as text.
std::string AsText(const fs::path& file) {
  std::string text;
  test_files::Run("qpdf --qdf --object-streams=disable " + Quoted(file.string()) + " -", &text,
                  false);
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// A page drawn in a transparency group keeps it in the booklet, whether its
// content is one stream, which its form takes as it is, or several, which
// the form joins.
TEST(PageDictionary, APagesTransparencyGroupStaysWithIt) {
  const fs::path folder = TestFolder();
  std::vector<scores::PageShape> pages = scores::A4Pages(4);
  pages[0].transparencyGroup = true;
  pages[2].transparencyGroup = true;
  pages[2].contentStreams = 2;
  pages[3].contentStreams = 3;
  scores::WriteScore(folder / "score.pdf", pages);
  ASSERT_EQ(Count(AsText(folder / "score.pdf"), "/S /Transparency"), 2u);
  const fs::path booklet = folder / "booklet.pdf";
  BookletRun run =
      RunBookletCommand({"pdf", (folder / "score.pdf").string(), "-o", booklet.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(QpdfCheck(booklet), "");
  EXPECT_EQ(Count(AsText(booklet), "/S /Transparency"), 2u);
  // Joined or not, every page reads whole in its place.
  std::vector<reader::TextPage> sides = reader::ReadText(booklet);
  ASSERT_EQ(sides.size(), 2u);
  reader::ReadSide front = reader::ReadAsSide(sides[0]);
  reader::ReadSide back = reader::ReadAsSide(sides[1]);
  EXPECT_EQ(front.left, (reader::Placed{4, false}));
  EXPECT_EQ(front.right, (reader::Placed{1, false}));
  EXPECT_EQ(back.left, (reader::Placed{2, false}));
  EXPECT_EQ(back.right, (reader::Placed{3, false}));
}

// The booklet's bytes, without the file's ID, which comes from the score's.
std::string WithoutID(std::string bytes) {
  size_t id = bytes.rfind("/ID [<");
  if (id != std::string::npos) bytes.erase(id, bytes.find(">]", id) + 2 - id);
  return bytes;
}

// Links that do not print, as LilyPond's point-and-click puts one on every
// note, leave the booklet as it is without them: the same bytes, every
// page's content lent to its form as it is.
TEST(PageDictionary, LinksThatDoNotPrintChangeNothingThatIsWritten) {
  const fs::path folder = TestFolder();
  std::vector<scores::PageShape> pages = scores::TurnedPages(6);
  scores::WriteScore(folder / "plain.pdf", pages);
  for (scores::PageShape& page : pages) page.links = 40;
  scores::WriteScore(folder / "linked.pdf", pages);
  ASSERT_EQ(Count(AsText(folder / "linked.pdf"), "/Subtype /Link"), 240u);
  for (const char* name : {"plain", "linked"}) {
    BookletRun run = RunBookletCommand({"pdf", (folder / (std::string(name) + ".pdf")).string(),
                                        "-o", (folder / (std::string(name) + "-b.pdf")).string()});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  EXPECT_EQ(QpdfCheck(folder / "linked-b.pdf"), "");
  EXPECT_EQ(WithoutID(Bytes(folder / "linked-b.pdf")), WithoutID(Bytes(folder / "plain-b.pdf")));
}

}  // namespace
