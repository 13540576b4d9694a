// Annotations: one that a score prints (its print flag set) is printed with
// its page, where it stands on the page; one that it does not print is not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pdf_reader.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;

// A one-page A4 score whose page carries two black squares as annotations,
// 100 points wide: one printed, at (100, 600), and one shown on the screen
// only, at (300, 100). qpdf writes its cross-reference table.
void WriteAnnotatedScore(const fs::path& file) {
  fs::path raw = file.parent_path() / "raw.pdf";
  std::ofstream(raw) << R"(%PDF-1.7
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R
  /Annots [5 0 R 6 0 R] >> endobj
4 0 obj << /Length 0 >> stream
endstream endobj
5 0 obj << /Type /Annot /Subtype /Square /Rect [100 600 200 700] /F 4 /AP << /N 7 0 R >> >> endobj
6 0 obj << /Type /Annot /Subtype /Square /Rect [300 100 400 200] /F 0 /AP << /N 7 0 R >> >> endobj
7 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length 18 >> stream
0 0 100 100 re f
endstream endobj
trailer << /Root 1 0 R /Size 8 >>
%%EOF
)";
  std::string command = "qpdf '" + raw.string() + "' '" + file.string() + "' 2>/dev/null";
  int status = std::system(command.c_str());
  // qpdf's status 3: written, with warnings about the table it rebuilt.
  ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3));
}

TEST(BookletPdf, PrintsTheAnnotationsThatTheScorePrints) {
  const fs::path folder = TestFolder();
  WriteAnnotatedScore(folder / "score.pdf");
  fs::path booklet = folder / "booklet.pdf";
  BookletRun run =
      RunBookletCommand({"pdf", (folder / "score.pdf").string(), "-o", booklet.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(QpdfCheck(booklet), "");
  std::vector<reader::Picture> sides = reader::Draw(booklet, folder);
  ASSERT_EQ(sides.size(), 2u);
  const reader::Picture& front = sides[0];
  // Page 1 fills the right half of the front of an A4 sheet: 842 points
  // high on a sheet 595.28 high, so scaled by s, its width centred in the
  // half. A point (x, y) of the page lands at (left + s x, 595.28 - s y)
  // from the sheet's top left corner.
  const double sheetWidth = 297 * 72 / 25.4;
  const double sheetHeight = 210 * 72 / 25.4;
  const double s = sheetHeight / 842;
  const double left = sheetWidth / 2 + (sheetWidth / 2 - 595 * s) / 2;
  auto at = [&](double x, double y) {
    return front.at(static_cast<int>(left + s * x), static_cast<int>(sheetHeight - s * y));
  };
  EXPECT_LT(at(150, 650), 64) << "the printed annotation is not printed";
  EXPECT_GT(at(350, 150), 192) << "the annotation shown on the screen only is printed";
  // Nothing else: the edges of the printed square are where the page has it.
  EXPECT_GT(at(90, 650), 192);
  EXPECT_GT(at(210, 650), 192);
  EXPECT_GT(at(150, 590), 192);
  EXPECT_GT(at(150, 710), 192);
}

}  // namespace
