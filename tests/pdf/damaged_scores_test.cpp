// Scores damaged as real files come damaged, by the tests themselves: the
// piece engraved by LilyPond and a made score, cut short, their tables of
// where each part stands shifted, their header after other bytes, a page
// without a size, a stream after a lone carriage return, a page tree marked
// as something else or looping back on itself, a trailer that names no
// catalog or a lock that is none, the catalog and the file's end lost. Each
// becomes a booklet whose sides read as the intact score's booklet reads
// (no page in another's place), with a note that says what was repaired, or
// is refused because no page can be found in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "test_files.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;
using test_files::Bytes;
using test_files::Contents;
using test_files::Quoted;
using test_files::Write;

// ---------------------------------------------------------------------------
// The damage

std::string CutAt(const std::string& bytes, double fraction) {
  return bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
}

bool Digits(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Every object of the last cross-reference table said to stand 7 bytes
// further on than it does.
std::string ShiftTable(std::string bytes) {
  size_t table = bytes.rfind("\nxref");
  EXPECT_NE(table, std::string::npos) << "the score has no cross-reference table";
  if (table == std::string::npos) return bytes;
  size_t end = bytes.find("trailer", table);
  int shifted = 0;
  // An entry in use: "OOOOOOOOOO GGGGG n".
  for (size_t at = table; at + 18 < end; ++at) {
    if (Digits(bytes, at, 10) && bytes[at + 10] == ' ' && Digits(bytes, at + 11, 5) &&
        bytes.compare(at + 16, 2, " n") == 0) {
      char offset[24];
      std::snprintf(offset, sizeof offset, "%010lld", std::stoll(bytes.substr(at, 10)) + 7);
      bytes.replace(at, 10, offset);
      ++shifted;
      at += 17;
    }
  }
  EXPECT_GT(shifted, 0);
  return bytes;
}

std::string AfterOtherBytes(const std::string& bytes) {
  return "Received: from the publisher's mail server\r\nX-Attachment: score.pdf\r\n\r\n" + bytes;
}

// Each stream keyword followed by a carriage return alone, where a line
// feed stood: the stream's data seems to start a byte early.
std::string StreamsAfterCarriageReturn(std::string bytes) {
  int changed = 0;
  for (size_t at = bytes.find("stream\n"); at != std::string::npos;
       at = bytes.find("stream\n", at + 7)) {
    if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0) continue;
    bytes[at + 6] = '\r';
    ++changed;
  }
  EXPECT_GT(changed, 0);
  return bytes;
}

// The first page in the file without its MediaBox, blanked with spaces so
// that every object stays where the table says.
std::string WithoutAMediaBox(std::string bytes) {
  size_t at = bytes.find("/MediaBox");
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return bytes;
  size_t end = bytes.find(']', at);
  bytes.replace(at, end + 1 - at, std::string(end + 1 - at, ' '));
  return bytes;
}

std::string PageTreeMarkedWrong(std::string bytes) {
  size_t at = bytes.find("/Type /Pages");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) bytes.replace(at, 12, "/Type /Pagez");
  return bytes;
}

// The trailer's /Root blanked with spaces: it names no catalog.
std::string TrailerWithoutCatalog(std::string bytes) {
  size_t root = bytes.find("/Root", bytes.rfind("trailer"));
  EXPECT_NE(root, std::string::npos) << "the score has no trailer that names its catalog";
  if (root == std::string::npos) return bytes;
  size_t end = bytes.find(" R", root) + 2;
  bytes.replace(root, end - root, end - root, ' ');
  return bytes;
}

// The trailer naming a lock that is no dictionary.
std::string TrailerWithABogusLock(std::string bytes) {
  size_t trailer = bytes.rfind("trailer");
  EXPECT_NE(trailer, std::string::npos);
  if (trailer == std::string::npos) return bytes;
  bytes.insert(bytes.find("<<", trailer) + 2, " /Encrypt (none)");
  return bytes;
}

// Returns where the object that holds `at` starts ("NUMBER GENERATION obj")
// and its number.
std::pair<size_t, std::string> ObjectAround(const std::string& bytes, size_t at) {
  size_t obj = bytes.rfind(" obj", at);
  size_t start = bytes.find_last_not_of("0123456789 ", obj - 1) + 1;
  return {start, bytes.substr(start, bytes.find(' ', start) - start)};
}

// The catalog and the end of the file lost: the catalog's object blanked
// with spaces, and the file cut where its table of where each part stands
// begins, so that no trailer is left.
std::string CatalogAndEndLost(std::string bytes) {
  size_t catalog = bytes.find("/Catalog");
  EXPECT_NE(catalog, std::string::npos);
  if (catalog == std::string::npos) return bytes;
  size_t start = ObjectAround(bytes, catalog).first;
  size_t end = bytes.find("endobj", catalog) + 6;
  bytes.replace(start, end - start, end - start, ' ');
  return bytes.substr(0, bytes.rfind("\nxref") + 1);
}

// The page tree's root names itself after its pages: a tree that loops
// back on itself.
std::string TreeThatLoops(std::string bytes) {
  size_t pages = bytes.find("/Type /Pages");
  EXPECT_NE(pages, std::string::npos);
  if (pages == std::string::npos) return bytes;
  auto [start, number] = ObjectAround(bytes, pages);
  size_t kids = bytes.find("/Kids", start);
  bytes.insert(bytes.find(']', kids), " " + number + " 0 R ");
  return bytes;
}

// ---------------------------------------------------------------------------
// The booklet, read

// The sides of a booklet as the reader reads them.
std::vector<reader::ReadSide> ReadSides(const fs::path& booklet) {
  std::vector<reader::ReadSide> sides;
  for (const reader::TextPage& page : reader::ReadText(booklet)) {
    sides.push_back(reader::ReadAsSide(page));
  }
  return sides;
}

// Returns the page count that the summary line gives ("...: 16 pages of").
int PagesRead(const std::string& out) {
  size_t of = out.find(" page");
  size_t colon = out.rfind(": ", of);
  if (of == std::string::npos || colon == std::string::npos) return -1;
  return std::stoi(out.substr(colon + 2, of - colon - 2));
}

enum class Piece { kEngraved, kMade };

// The booklet of the intact score's first `pages` pages: what the damaged
// score's booklet must read as, where its pages show.
std::vector<reader::ReadSide> IntactSides(const fs::path& intact, int pages,
                                          const fs::path& folder) {
  fs::path first = folder / ("intact-" + std::to_string(pages) + ".pdf");
  std::string said;
  EXPECT_EQ(test_files::Run("qpdf --empty --pages " + Quoted(intact.string()) + " 1-" +
                                std::to_string(pages) + " -- " + Quoted(first.string()),
                            &said),
            0)
      << said;
  fs::path booklet = folder / ("intact-" + std::to_string(pages) + "-booklet.pdf");
  BookletRun run = RunBookletCommand({"pdf", first.string(), "-o", booklet.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return ReadSides(booklet);
}

enum class Expect {
  kBooklet,        // a booklet, with a note
  kBookletOrNone,  // a booklet, or the refusal of a file in which no page is found
};

struct DamageCase {
  const char* what;
  Piece piece;
  std::function<std::string(const std::string&)> damage;
  Expect expect;
  bool wholePages;  // every page shows whole, as in the intact booklet
  const char* note;
  bool somePageShows = true;
};

const char kRepaired[] = "is damaged, and was repaired as a PDF viewer repairs it";

std::vector<DamageCase> Cases() {
  std::vector<DamageCase> cases;
  for (Piece piece : {Piece::kEngraved, Piece::kMade}) {
    // The engraver writes the page tree last, so that most cuts leave no
    // page to be found; the made score has it first.
    Expect cut = piece == Piece::kEngraved ? Expect::kBookletOrNone : Expect::kBooklet;
    // The made score's font, which all its pages share, stands at the end
    // of the file: cut off, no page's words can be drawn, in a viewer or in
    // the booklet, which still has every page in its place.
    bool fontKept = piece == Piece::kEngraved;
    for (double fraction : {0.25, 0.5, 0.75, 0.95}) {
      cases.push_back({"cut short", piece,
                       [fraction](const std::string& b) { return CutAt(b, fraction); }, cut, false,
                       kRepaired, fontKept});
    }
    cases.push_back({"its table of where each part stands shifted", piece, ShiftTable,
                     Expect::kBooklet, true, "the table of where each part of the file stands"});
    cases.push_back({"its header after other bytes", piece, AfterOtherBytes, Expect::kBooklet, true,
                     "before its PDF header: they are left out"});
    cases.push_back({"a stream after a lone carriage return", piece, StreamsAfterCarriageReturn,
                     Expect::kBooklet, true, "lone carriage return"});
    // US Letter is shorter than A4: the top of the page is cut off.
    cases.push_back({"a page without a MediaBox", piece, WithoutAMediaBox, Expect::kBooklet, false,
                     "no valid size (MediaBox): taken as US Letter"});
    cases.push_back({"its page tree marked as something else", piece, PageTreeMarkedWrong,
                     Expect::kBooklet, true, "marked as something else"});
    // Files that no trailer leads into: read with a catalog of their own,
    // the file's own catalog where it stands, else each page found by
    // itself, in the order they stand in the file.
    cases.push_back({"its trailer naming no catalog", piece, TrailerWithoutCatalog,
                     Expect::kBooklet, true,
                     "repaired as a PDF viewer repairs it (the end of the file names no catalog "
                     "of its pages)"});
    cases.push_back({"its trailer naming a lock that is none", piece, TrailerWithABogusLock,
                     Expect::kBooklet, true,
                     "repaired as a PDF viewer repairs it (the end of the file names a lock that "
                     "is not there)"});
    cases.push_back({"its catalog and its end lost", piece, CatalogAndEndLost, Expect::kBooklet,
                     true, "its pages were found one by one, in the order they stand in the file"});
    cases.push_back({"its page tree looping back on itself", piece, TreeThatLoops, Expect::kBooklet,
                     true, "loops back on itself: each page was taken once"});
  }
  return cases;
}

// Checks the booklet of a damaged score: it passes qpdf's check, it has the
// page count that a viewer gives the damaged score (when poppler reads it),
// and its sides read as the intact booklet's, every page in its place;
// pages lost or cut by the damage show nothing, or only their foot, where
// they stood. Each page that a viewer shows whole in the damaged score is
// in the booklet.
void CheckBooklet(const DamageCase& c, const fs::path& intact, const fs::path& damaged,
                  const fs::path& booklet, const BookletRun& run, const fs::path& folder) {
  EXPECT_EQ(QpdfCheck(booklet), "");
  int pages = PagesRead(run.out);
  int viewer = test_files::ViewerPageCount(damaged);
  if (viewer >= 0) {
    EXPECT_EQ(pages, viewer) << "pages read against a viewer's count";
  }
  if (c.wholePages) {
    EXPECT_EQ(pages, test_files::ViewerPageCount(intact));
  }
  ASSERT_GT(pages, 0) << run.out;
  std::vector<reader::ReadSide> expected = IntactSides(intact, pages, folder);
  std::vector<reader::ReadSide> sides = ReadSides(booklet);
  ASSERT_EQ(sides.size(), expected.size());
  int shown = 0;
  for (size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE("side " + std::to_string(i + 1));
    const reader::ReadSide& side = sides[i];
    const reader::ReadSide& want = expected[i];
    if (c.wholePages) {
      EXPECT_EQ(side.left, want.left);
      EXPECT_EQ(side.right, want.right);
      EXPECT_TRUE(side.problems.empty()) << testing::PrintToString(side.problems);
    } else {
      for (const auto& [half, wanted] :
           {std::pair{side.left, want.left}, {side.right, want.right}}) {
        EXPECT_TRUE(half.number == 0 || half == wanted)
            << "page " << half.number << " where page " << wanted.number << " belongs";
      }
      for (const std::string& problem : side.problems) {
        // A page cut off at its top shows its foot word alone.
        EXPECT_NE(problem.find("has 0 top and 1 foot words"), std::string::npos) << problem;
      }
    }
    shown += (side.left.number != 0) + (side.right.number != 0);
  }
  if (c.somePageShows) {
    EXPECT_GT(shown, 0) << "no page of the score shows in its booklet";
  }
  if (viewer < 0) return;
  // What a viewer shows whole of the damaged score, the booklet shows.
  std::vector<reader::TextPage> score = reader::ReadText(damaged);
  for (size_t i = 0; i < score.size(); ++i) {
    std::string n = std::to_string(i + 1);
    if (!reader::FindWord(score[i], "N" + n) || !reader::FindWord(score[i], "F" + n)) continue;
    bool found = false;
    for (const reader::ReadSide& side : sides) {
      found = found || side.left.number == static_cast<int>(i + 1) ||
              side.right.number == static_cast<int>(i + 1);
    }
    EXPECT_TRUE(found) << "page " << n << " shows in the damaged score but not in its booklet";
  }
}

TEST(DamagedScores, BecomeBookletsThatReadRightOrAreRefusedWhenNoPageCanBeFound) {
  const fs::path root = TestFolder();
  const fs::path engraved = scores::EngravedScore(fs::path(BOOKLET_TEST_WORK_DIR));
  const fs::path made = root / "made.pdf";
  scores::WriteScore(made, scores::A4Pages(12));
  int number = 0;
  for (const DamageCase& c : Cases()) {
    const fs::path& intact = c.piece == Piece::kEngraved ? engraved : made;
    SCOPED_TRACE(std::string(c.piece == Piece::kEngraved ? "engraved" : "made") + " score, " +
                 c.what + " (" + std::to_string(++number) + ")");
    const fs::path folder = root / std::to_string(number);
    fs::create_directories(folder);
    const fs::path damaged = folder / "score.pdf";
    Write(damaged, c.damage(Bytes(intact)));
    const fs::path booklet = folder / "booklet.pdf";
    const auto before = Contents(folder);
    BookletRun run = RunBookletCommand({"pdf", damaged.string(), "-o", booklet.string()});
    if (run.status == 2 && c.expect == Expect::kBookletOrNone) {
      EXPECT_NE(run.err.find(damaged.string() + " is too damaged to read: no pages can be found"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(Contents(folder), before);
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    // One line that says what was made good, naming the score.
    size_t note = run.err.find(c.note);
    ASSERT_NE(note, std::string::npos) << run.err;
    size_t line = run.err.rfind('\n', note) + 1;
    std::string said = run.err.substr(line, run.err.find('\n', note) - line);
    EXPECT_EQ(said.rfind("booklet pdf: ", 0), 0u) << said;
    EXPECT_NE(said.find(damaged.string()), std::string::npos) << said;
    CheckBooklet(c, intact, damaged, booklet, run, folder);
  }
}

}  // namespace
