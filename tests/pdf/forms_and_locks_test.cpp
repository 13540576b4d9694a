// A score with a form that a viewer filled in prints as the viewer prints
// it: each field's value where the field stands, a widget outside the form
// as any printable annotation, and no word of damage. A score that its
// publisher locked against changes, but that may be printed, gives a
// booklet with the same lock, as a viewer reads its permissions; one that
// needs a password or forbids printing is refused, and says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "test_files.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;
using test_files::Quoted;

// A one-page A4 score as a viewer leaves a filled form: /NeedAppearances
// true, a text field with its value and no appearance, a check box whose
// value is on while its appearance state is still off, and a widget that
// the form does not list. The check box's "on" appearance says CHECKED,
// the loose widget's says LOOSE. qpdf writes its cross-reference table.
void WriteFilledForm(const fs::path& file) {
  fs::path raw = file.parent_path() / "raw.pdf";
  std::ofstream(raw) << R"(%PDF-1.7
1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] /NeedAppearances true
  /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 9 0 R >> >> >> >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R
  /Resources << /Font << /F1 9 0 R >> >> /Annots [5 0 R 6 0 R 10 0 R] >> endobj
4 0 obj << /Length 35 >> stream
BT /F1 20 Tf 250 780 Td (N1) Tj ET
endstream endobj
5 0 obj << /Type /Annot /Subtype /Widget /FT /Tx /T (player) /V (Anna Smith) /DA (/Helv 12 Tf 0 g)
  /Rect [100 600 300 630] /F 4 /P 3 0 R >> endobj
6 0 obj << /Type /Annot /Subtype /Widget /FT /Btn /T (paid) /V /Yes /AS /Off /Rect [100 500 200 530]
  /F 4 /P 3 0 R /AP << /N << /Yes 7 0 R /Off 8 0 R >> >> >> endobj
7 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 100 30] /Resources << /Font << /F1 9 0 R >> >>
  /Length 37 >> stream
BT /F1 12 Tf 5 10 Td (CHECKED) Tj ET
endstream endobj
8 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 100 30] /Length 0 >> stream
endstream endobj
9 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj
10 0 obj << /Type /Annot /Subtype /Widget /FT /Tx /T (loose) /Rect [100 400 300 430] /F 4
  /AP << /N 11 0 R >> >> endobj
11 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 200 30] /Resources << /Font << /F1 9 0 R >> >>
  /Length 35 >> stream
BT /F1 12 Tf 5 10 Td (LOOSE) Tj ET
endstream endobj
trailer << /Root 1 0 R /Size 12 >>
%%EOF
)";
  std::string said;
  int status = test_files::Run("qpdf " + Quoted(raw.string()) + " " + Quoted(file.string()), &said);
  // qpdf's status 3: written, with warnings about the table it rebuilt.
  ASSERT_TRUE(status == 0 || status == 3) << said;
  fs::remove(raw);
}

TEST(BookletPdf, AFilledFormPrintsEachValueWhereItsFieldStands) {
  const fs::path folder = TestFolder();
  WriteFilledForm(folder / "form.pdf");
  // The score reads without a word from qpdf: it is not damaged.
  EXPECT_EQ(QpdfCheck(folder / "form.pdf"), "");
  fs::path booklet = folder / "booklet.pdf";
  BookletRun run =
      RunBookletCommand({"pdf", (folder / "form.pdf").string(), "-o", booklet.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "a filled form is no damage";
  EXPECT_EQ(QpdfCheck(booklet), "");
  std::vector<reader::TextPage> sides = reader::ReadText(booklet);
  ASSERT_EQ(sides.size(), 2u);
  // Page 1 fills the right half of the front of an A4 sheet, scaled by s
  // and centred: a point (x, y) of the page lands at (left + s x,
  // height - s y) from the sheet's top left corner.
  const reader::TextPage& front = sides[0];
  const double s = front.height / 842;
  const double left = front.width / 2 + (front.width / 2 - 595 * s) / 2;
  // Each word within the field's rectangle on the page.
  struct Field {
    const char* word;
    double x0, y0, x1, y1;  // the field's /Rect
  };
  const Field kFields[] = {
      {"Anna", 100, 600, 300, 630},
      {"Smith", 100, 600, 300, 630},
      {"CHECKED", 100, 500, 200, 530},
      {"LOOSE", 100, 400, 300, 430},
  };
  for (const Field& field : kFields) {
    SCOPED_TRACE(field.word);
    std::optional<reader::Word> word = reader::FindWord(front, field.word);
    ASSERT_TRUE(word.has_value()) << "the field's value does not print";
    EXPECT_GE(word->xMin, left + s * field.x0 - 0.5);
    EXPECT_LE(word->xMax, left + s * field.x1 + 0.5);
    EXPECT_GE(word->yMin, front.height - s * field.y1 - 0.5);
    EXPECT_LE(word->yMax, front.height - s * field.y0 + 0.5);
  }
}

// What `qpdf --show-encryption` says of a file: how a viewer reads its
// lock and its permissions.
std::string Encryption(const fs::path& file) {
  std::string said;
  int status = test_files::Run("qpdf --show-encryption " + Quoted(file.string()), &said);
  return status == 0 ? said : "qpdf --show-encryption failed:\n" + said;
}

TEST(BookletPdf, AScoreLockedAgainstChangesGivesABookletWithTheSameLock) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "score.pdf", scores::A4Pages(10));
  // qpdf's arguments for each lock: the key's length and the permissions.
  const char* const kLocks[] = {
      "256 --modify=none --extract=n",
      "256 --print=low --modify=form --annotate=n",
      "256 --modify=none --extract=n --accessibility=n --assemble=n",
      "128 --use-aes=y --modify=none --extract=n",
      "128 --use-aes=n --print=low --modify=none",
      "40 --modify=n --extract=n --annotate=n",
  };
  int number = 0;
  for (const char* lock : kLocks) {
    SCOPED_TRACE(lock);
    fs::path locked = folder / ("locked-" + std::to_string(++number) + ".pdf");
    fs::path booklet = folder / ("booklet-" + std::to_string(number) + ".pdf");
    std::string said;
    ASSERT_EQ(test_files::Run("qpdf --allow-weak-crypto --encrypt '' owner " + std::string(lock) +
                                  " -- " + Quoted((folder / "score.pdf").string()) + " " +
                                  Quoted(locked.string()),
                              &said),
              0)
        << said;
    BookletRun run = RunBookletCommand({"pdf", locked.string(), "-o", booklet.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(QpdfCheck(booklet), "");
    std::string permissions = Encryption(locked);
    EXPECT_NE(permissions.find("modify anything: not allowed"), std::string::npos) << permissions;
    EXPECT_EQ(Encryption(booklet), permissions);
    // Opened without a password, as the score is, the booklet reads right:
    // its first side carries pages 12 (none: white) and 1.
    std::vector<reader::TextPage> sides = reader::ReadText(booklet);
    ASSERT_EQ(sides.size(), 6u);
    reader::ReadSide front = reader::ReadAsSide(sides[0]);
    EXPECT_EQ(front.left, reader::Placed{});
    EXPECT_EQ(front.right, (reader::Placed{1, false}));
  }
}

// The refusals that no tool could do better on each say why, in the
// command's words: a user who reads "damaged" for a password looks for the
// wrong cure.
TEST(BookletPdf, EachRefusalSaysItsReason) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "score.pdf", scores::A4Pages(4));
  const std::string score = Quoted((folder / "score.pdf").string());
  struct Refusal {
    const char* file;
    const char* made;  // the shell command that makes it ({} the score)
    const char* says;
  };
  const Refusal kRefusals[] = {
      {"password.pdf", "qpdf --encrypt user owner 256 -- {} password.pdf",
       "is protected by a password: open it with the password in a PDF viewer"},
      {"no-printing.pdf", "qpdf --encrypt '' owner 256 --print=none -- {} no-printing.pdf",
       "does not allow printing: ask its publisher for a copy that does"},
      {"no-pages.pdf", "qpdf --empty no-pages.pdf", "has no pages: name a score that has some"},
      {"letter.pdf", "echo 'Dear friends, the concert starts at eight.' > letter.pdf",
       "is not a PDF file"},
      {"header-only.pdf", "head -c 15 {} > header-only.pdf",
       "is too damaged to read: no pages can be found in it"},
  };
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.file);
    std::string command = r.made;
    if (size_t at = command.find("{}"); at != std::string::npos) command.replace(at, 2, score);
    std::string said;
    ASSERT_EQ(test_files::Run("cd " + Quoted(folder.string()) + " && " + command, &said), 0)
        << said;
    const fs::path file = folder / r.file;
    BookletRun run =
        RunBookletCommand({"pdf", file.string(), "-o", (folder / "booklet.pdf").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("booklet pdf: " + file.string() + " " + r.says, 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(folder / "booklet.pdf"));
  }
}

}  // namespace
