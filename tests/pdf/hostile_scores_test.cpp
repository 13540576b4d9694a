// Scores that real files and the fuzz target showed to be hostile, each made
// by the test itself: object numbers at the library's limit, a lock whose
// dictionary gives a key length that its method does not use, a catalog
// with names that no longer work and entries about the score's own pages, a
// page whose content breaks off partway, a page tree that loops back on
// itself. Each becomes a booklet that reads back as a booklet of the score
// reads, with a note where the score was damaged, or is refused in the
// command's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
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

// Runs a shell command that makes a test file; fails the test when it fails.
void Make(const std::string& command) {
  std::string said;
  int status = test_files::Run(command, &said);
  // qpdf's status 3: done, with warnings.
  ASSERT_TRUE(status == 0 || status == 3) << command << "\n" << said;
}

// The sides of a booklet as the reader reads them.
std::vector<reader::ReadSide> ReadSides(const fs::path& booklet) {
  std::vector<reader::ReadSide> sides;
  for (const reader::TextPage& page : reader::ReadText(booklet)) {
    sides.push_back(reader::ReadAsSide(page));
  }
  return sides;
}

// Makes the booklet of `score` in its folder, and requires it made: returns
// what the command said.
BookletRun MakeBooklet(const fs::path& score, const fs::path& booklet) {
  BookletRun run = RunBookletCommand({"pdf", score.string(), "-o", booklet.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return run;
}

// Requires that the booklet's sides read as those of the booklet of
// `intact`, the same score undamaged: every page in its place, upright.
void ReadsAsTheIntactScore(const fs::path& booklet, const fs::path& intact) {
  fs::path reference = intact.parent_path() / ("intact-" + intact.filename().string());
  BookletRun run = RunBookletCommand({"pdf", intact.string(), "-o", reference.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<reader::ReadSide> want = ReadSides(reference);
  std::vector<reader::ReadSide> sides = ReadSides(booklet);
  ASSERT_EQ(sides.size(), want.size());
  for (size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE("side " + std::to_string(i + 1));
    EXPECT_EQ(sides[i].left, want[i].left);
    EXPECT_EQ(sides[i].right, want[i].right);
    EXPECT_TRUE(sides[i].problems.empty()) << testing::PrintToString(sides[i].problems);
  }
}

// ---------------------------------------------------------------------------
// Object numbers at the library's limit

// The largest object number that a sound PDF file can hold: its trailer's
// /Size, one more, is the largest int.
constexpr long long kLargestNumber = 2147483646;

// A PDF file written by hand, object by object: with a table of where each
// stands (a subsection for each, so that their numbers may stand far
// apart), or without one, as a file whose table is lost.
std::string HandMade(const std::vector<std::pair<long long, std::string>>& objects,
                     const std::string& trailer, bool table) {
  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::pair<long long, size_t>> offsets;
  for (const auto& [number, body] : objects) {
    offsets.push_back({number, pdf.size()});
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  if (!table) return pdf + "trailer\n<< " + trailer + " >>\n%%EOF\n";
  std::sort(offsets.begin(), offsets.end());
  size_t start = pdf.size();
  pdf += "xref\n0 1\n0000000000 65535 f \n";
  for (const auto& [number, offset] : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += std::to_string(number) + " 1\n" + entry;
  }
  return pdf + "trailer\n<< " + trailer + " >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

// The words that the reader finds on page `n`: its number at its top and
// at its foot.
std::string PageWords(int n) {
  std::string number = std::to_string(n);
  std::string words = "BT /F1 24 Tf 270 760 Td (N" + number + ") Tj ET\nBT /F1 16 Tf 270 60 Td (F" +
                      number + ") Tj ET\n";
  return "<< /Length " + std::to_string(words.size()) + " >>\nstream\n" + words + "endstream";
}

// A score of four A4 pages whose font, one page and its content stand at
// the largest object numbers that a file can hold, so that the library
// cannot number one more.
std::string ScoreAtTheLimit(bool table) {
  std::vector<std::pair<long long, std::string>> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R " + std::to_string(kLargestNumber - 1) +
              " 0 R] /Count 4 >>"},
      {kLargestNumber, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      {kLargestNumber - 2, PageWords(4)},
  };
  auto page = [](long long content) {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
           std::to_string(kLargestNumber) + " 0 R >> >> /Contents " + std::to_string(content) +
           " 0 R >>";
  };
  for (int n = 1; n <= 3; ++n) {
    objects.push_back({2 + n, page(5 + n)});
    objects.push_back({5 + n, PageWords(n)});
  }
  objects.push_back({kLargestNumber - 1, page(kLargestNumber - 2)});
  return HandMade(objects, "/Size " + std::to_string(kLargestNumber + 1) + " /Root 1 0 R", table);
}

TEST(HostileScores, ObjectNumbersAtTheLibrarysLimitAreNumberedAnew) {
  const fs::path folder = TestFolder();
  for (bool table : {true, false}) {
    SCOPED_TRACE(table ? "with its table" : "its table lost");
    const fs::path score = folder / (table ? "score.pdf" : "no-table.pdf");
    const fs::path booklet = folder / (table ? "booklet.pdf" : "no-table-booklet.pdf");
    Write(score, ScoreAtTheLimit(table));
    BookletRun run = MakeBooklet(score, booklet);
    // A score whose numbers stand far apart is no damaged file.
    if (table) {
      EXPECT_EQ(QpdfCheck(score), "");
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(QpdfCheck(booklet), "");
    // Pages 4 and 1 on the front, 2 and 3 on the back, each with its words,
    // drawn in the font at the largest number.
    std::vector<reader::ReadSide> sides = ReadSides(booklet);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[0].left, (reader::Placed{4, false}));
    EXPECT_EQ(sides[0].right, (reader::Placed{1, false}));
    EXPECT_EQ(sides[1].left, (reader::Placed{2, false}));
    EXPECT_EQ(sides[1].right, (reader::Placed{3, false}));
  }
}

// A score whose trailer leads to no catalog is read with a catalog of its
// own: the file's catalog where one stands, and its pages in the tree's
// order; else the pages one by one, in the order they stand in the file.
// This score's pages stand in the file last first.
TEST(HostileScores, WithoutATrailerThePagesAreInTheCatalogsOrderElseTheFiles) {
  const fs::path folder = TestFolder();
  auto score = [](bool catalog) {
    std::vector<std::pair<long long, std::string>> objects;
    if (catalog) objects.push_back({1, "<< /Type /Catalog /Pages 2 0 R >>"});
    objects.push_back({2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>"});
    for (int n = 4; n >= 1; --n) {
      objects.push_back({2 + n,
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
                         "<< /Font << /F1 20 0 R >> >> /Contents " +
                             std::to_string(6 + n) + " 0 R >>"});
      objects.push_back({6 + n, PageWords(n)});
    }
    objects.push_back({20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    // A trailer that names no catalog, or none at all.
    return HandMade(objects, "/Size 21", catalog);
  };
  struct Case {
    bool catalog;
    const char* note;
    std::pair<int, int> front;
    std::pair<int, int> back;
  };
  const Case kCases[] = {
      {true, "(the end of the file names no catalog of its pages)", {4, 1}, {2, 3}},
      {false,
       "its pages were found one by one, in the order they stand in the file",
       {1, 4},
       {3, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.catalog ? "its catalog stands" : "its catalog lost");
    const fs::path file = folder / (c.catalog ? "catalog.pdf" : "no-catalog.pdf");
    const fs::path booklet =
        folder / (c.catalog ? "catalog-booklet.pdf" : "no-catalog-booklet.pdf");
    Write(file, score(c.catalog));
    BookletRun run = MakeBooklet(file, booklet);
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    EXPECT_EQ(QpdfCheck(booklet), "");
    std::vector<reader::ReadSide> sides = ReadSides(booklet);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[0].left, (reader::Placed{c.front.first, false}));
    EXPECT_EQ(sides[0].right, (reader::Placed{c.front.second, false}));
    EXPECT_EQ(sides[1].left, (reader::Placed{c.back.first, false}));
    EXPECT_EQ(sides[1].right, (reader::Placed{c.back.second, false}));
  }
}

// ---------------------------------------------------------------------------
// Locks

// What `qpdf --show-encryption` says of a file: how a viewer reads its lock
// and its permissions.
std::string Encryption(const fs::path& file) {
  std::string said;
  int status = test_files::Run("qpdf --show-encryption " + Quoted(file.string()), &said);
  return status == 0 ? said : "qpdf --show-encryption failed:\n" + said;
}

// A lock whose dictionary gives a key length that its method does not use:
// a reader takes the length its method uses, and opens the score; a booklet
// written with the length given could not be decoded. The booklet keeps the
// lock and reads as the score reads.
TEST(HostileScores, ALockThatGivesAKeyLengthItsMethodDoesNotUseIsKeptSoThatItReads) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "score.pdf", scores::A4Pages(4));
  struct Lock {
    const char* what;
    const char* made;      // qpdf's arguments
    const char* length;    // as the dictionary gives it
    const char* replaced;  // the same number of bytes
  };
  const Lock kLocks[] = {
      {"AES of 128 bits, said to be 40", "128 --use-aes=y --modify=none", "/Length 128",
       "/Length 040"},
      {"AES of 128 bits, said to be 64", "128 --use-aes=y --modify=none", "/Length 128",
       "/Length 064"},
      {"RC4 in crypt filters, said to be 40", "128 --use-aes=n --force-V4 --modify=none",
       "/Length 128", "/Length 040"},
      {"AES of 256 bits, said to be 128", "256 --modify=none", "/Length 256", "/Length 128"},
      {"RC4 of 40 bits, said to be 64", "40 --modify=n", "/Length 40", "/Length 64"},
  };
  int number = 0;
  for (const Lock& lock : kLocks) {
    SCOPED_TRACE(lock.what);
    const fs::path locked = folder / ("locked-" + std::to_string(++number) + ".pdf");
    const fs::path booklet = folder / ("booklet-" + std::to_string(number) + ".pdf");
    Make("qpdf --allow-weak-crypto --encrypt '' owner " + std::string(lock.made) + " -- " +
         Quoted((folder / "score.pdf").string()) + " " + Quoted(locked.string()));
    std::string bytes = Bytes(locked);
    size_t at = bytes.find(std::string(lock.length) + " /O");
    ASSERT_NE(at, std::string::npos) << "no " << lock.length << " in the lock";
    bytes.replace(at, std::string(lock.replaced).size(), lock.replaced);
    Write(locked, bytes);
    // A reader opens it as it is.
    ASSERT_EQ(QpdfCheck(locked), "");
    BookletRun run = MakeBooklet(locked, booklet);
    EXPECT_EQ(QpdfCheck(booklet), "");
    std::string permissions = Encryption(locked);
    EXPECT_NE(permissions.find("modify anything: not allowed"), std::string::npos) << permissions;
    // The same permissions; the library writes a lock in crypt filters with
    // AES, whatever the score's method.
    std::string kept = Encryption(booklet);
    EXPECT_EQ(kept.substr(0, kept.find("stream encryption method")),
              permissions.substr(0, permissions.find("stream encryption method")));
    ReadsAsTheIntactScore(booklet, folder / "score.pdf");
  }
}

// A lock of a kind that the library does not know (here, a method number
// that no lock has): no page of the score can be decrypted, here or in a
// viewer, and the score is refused, saying so.
TEST(HostileScores, ALockOfAnUnknownKindIsRefused) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "score.pdf", scores::A4Pages(4));
  const fs::path locked = folder / "locked.pdf";
  Make("qpdf --allow-weak-crypto --encrypt '' owner 128 --use-aes=n --modify=none -- " +
       Quoted((folder / "score.pdf").string()) + " " + Quoted(locked.string()));
  std::string bytes = Bytes(locked);
  size_t method = bytes.find("/V 2");
  ASSERT_NE(method, std::string::npos);
  bytes[method + 3] = '3';
  Write(locked, bytes);
  const fs::path booklet = folder / "booklet.pdf";
  BookletRun run = RunBookletCommand({"pdf", locked.string(), "-o", booklet.string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(
      run.err.rfind(
          "booklet pdf: " + locked.string() + " is locked in a way that cannot be opened here", 0),
      0u)
      << run.err;
  EXPECT_FALSE(fs::exists(booklet));
}

// ---------------------------------------------------------------------------
// The catalog

// The score's catalog with entries added, as qpdf's QDF form lets them be
// written by hand and fix-qdf makes the file whole again.
void WithCatalogEntries(const fs::path& score, const std::string& entries, const fs::path& out) {
  const fs::path qdf = out.parent_path() / "catalog.qdf";
  Make("qpdf --qdf --object-streams=disable " + Quoted(score.string()) + " " +
       Quoted(qdf.string()));
  std::string bytes = Bytes(qdf);
  size_t catalog = bytes.find("/Type /Catalog");
  ASSERT_NE(catalog, std::string::npos);
  bytes.insert(catalog, entries + "\n  ");
  Write(qdf, bytes);
  Make("fix-qdf " + Quoted(qdf.string()) + " > " + Quoted(out.string()));
}

// The booklet's catalog carries over what its pages need to print as the
// score's do, and what says what the document is; nothing about the
// score's own pages, its viewer, its scripts, and no name that does not
// work (a stray '#', as the fuzz target found one): the booklet reads
// without a word from qpdf, where the score does not.
TEST(HostileScores, TheCatalogCarriesOverWhatThePagesNeedAndNothingBroken) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "score.pdf", scores::A4Pages(4));
  const std::string kEntries =
      "/E\x8at#nsions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 3 >> >>\n"
      "  /OCProperties << /OCGs [] /D << /Order [] >> >>\n"
      "  /OutputIntents []\n"
      "  /Lang (de-AT)\n"
      "  /Version /1.6\n"
      "  /ViewerPreferences << /PrintPageRange [0 1] /Duplex /DuplexFlipLongEdge >>\n"
      "  /PageLayout /TwoColumnLeft\n"
      "  /PageMode /FullScreen\n"
      "  /Names << /JavaScript << /Names [(opened) << /S /JavaScript /JS (print\\(\\);) >>] >> >>\n"
      "  /OpenAction << /S /JavaScript /JS (print\\(\\);) >>\n"
      "  /AA << /WP << /S /JavaScript /JS (app.alert\\(1\\);) >> >>\n"
      "  /PageLabels << /Nums [0 << /S /r >>] >>";
  const fs::path score = folder / "catalog.pdf";
  WithCatalogEntries(folder / "score.pdf", kEntries, score);
  EXPECT_NE(QpdfCheck(score).find("name with stray #"), std::string::npos) << QpdfCheck(score);
  const fs::path booklet = folder / "booklet.pdf";
  BookletRun run = MakeBooklet(score, booklet);
  EXPECT_EQ(QpdfCheck(booklet), "");
  ReadsAsTheIntactScore(booklet, folder / "score.pdf");
  // The catalog, as qpdf shows it.
  std::string trailer;
  ASSERT_EQ(test_files::Run("qpdf --show-object=trailer " + Quoted(booklet.string()), &trailer), 0);
  size_t root = trailer.find("/Root ");
  ASSERT_NE(root, std::string::npos) << trailer;
  std::string number = trailer.substr(root + 6, trailer.find(' ', root + 6) - root - 6);
  std::string catalog;
  ASSERT_EQ(
      test_files::Run("qpdf --show-object=" + number + " " + Quoted(booklet.string()), &catalog),
      0);
  for (const char* kept : {"/OCProperties", "/OutputIntents", "/Lang", "/Version /1.6"}) {
    EXPECT_NE(catalog.find(kept), std::string::npos) << kept << " is not kept: " << catalog;
  }
  for (const char* left : {"nsions", "/ViewerPreferences", "/PageLayout", "/PageMode", "/Names",
                           "/OpenAction", "/AA", "/PageLabels", "JavaScript"}) {
    EXPECT_EQ(catalog.find(left), std::string::npos) << left << " is carried over: " << catalog;
  }
}

// ---------------------------------------------------------------------------
// Damage a viewer draws through

// A page whose content is three streams, the middle one breaking off
// partway: a viewer draws what decodes, and so does the booklet, with a
// note; the booklet itself is sound.
TEST(HostileScores, AContentStreamThatBreaksOffGivesWhatDecodes) {
  const fs::path folder = TestFolder();
  std::vector<scores::PageShape> pages = scores::A4Pages(4);
  pages[1].contentStreams = 3;
  pages[1].brokenStream = 2;
  const fs::path score = folder / "score.pdf";
  scores::WriteScore(score, pages);
  const fs::path booklet = folder / "booklet.pdf";
  BookletRun run = MakeBooklet(score, booklet);
  EXPECT_NE(run.err.find("booklet pdf: " + score.string() +
                         " is damaged: the content of page 2 cannot be read to its end"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(QpdfCheck(booklet), "");
  // Each word that a viewer reads of the score, the booklet shows.
  std::vector<reader::TextPage> shown = reader::ReadText(score);
  std::vector<reader::TextPage> sides = reader::ReadText(booklet);
  ASSERT_EQ(sides.size(), 2u);
  size_t words = 0;
  for (const reader::TextPage& page : shown) {
    for (const reader::Word& word : page.words) {
      ++words;
      EXPECT_TRUE(reader::FindWord(sides[0], word.text) || reader::FindWord(sides[1], word.text))
          << word.text << " shows in the score, not in the booklet";
    }
  }
  // The broken stream's own words, before it breaks off, among them.
  ASSERT_FALSE(shown[1].words.empty());
  EXPECT_GT(words, 12u);
  std::vector<reader::ReadSide> read = {reader::ReadAsSide(sides[0]), reader::ReadAsSide(sides[1])};
  EXPECT_EQ(read[1].left, (reader::Placed{2, false}));
}

// A page tree that loops back on itself: each page once, in the tree's
// order, as a viewer takes them, with a note.
TEST(HostileScores, APageTreeThatLoopsGivesEachPageOnceInTheTreesOrder) {
  const fs::path folder = TestFolder();
  const fs::path score = folder / "score.pdf";
  scores::WriteScore(score, scores::A4Pages(10), {3, true});
  EXPECT_EQ(test_files::ViewerPageCount(score), 10);
  const fs::path booklet = folder / "booklet.pdf";
  BookletRun run = MakeBooklet(score, booklet);
  EXPECT_NE(run.err.find("its page tree loops back on itself: each page was taken once, in the "
                         "tree's order"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(QpdfCheck(booklet), "");
  scores::WriteScore(folder / "intact.pdf", scores::A4Pages(10));
  ReadsAsTheIntactScore(booklet, folder / "intact.pdf");
}

}  // namespace
