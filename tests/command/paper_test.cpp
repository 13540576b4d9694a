// The papers that --paper names, as CUPS's media table names them.
#include "base/paper.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks how NamedPaper reads a --paper argument into a Paper, which holds the media name a job
// carries and its upright size, and how PaperOfSize names a size given in points. The tables give
// millimetres but compare in points. kMm is points per millimetre, so A4's 210 mm width is
// expected at 210 × 72 / 25.4 ≈ 595.28 pt.
constexpr double kMm = 72.0 / 25.4;

TEST(Paper, NamedPaperAsCupsNamesIt) {
  struct Case {
    const char* name;
    const char* media;     // the job's media; nullptr for a name that is refused
    double width, height;  // upright, in mm
  };
  // Case does not matter, and a CUPS name comes back in lower case. WIDTHxHEIGHT is read either
  // way round, so 297x210 is upright A4 and 100.5x80 is a custom paper 80 mm wide. A trailing
  // space, a missing, zero or negative side, or a side over 5000 mm is refused.
  const Case cases[] = {
      // name                media                          width   height
      {"a4",                 "iso_a4_210x297mm",            210,    297},
      {"A4",                 "iso_a4_210x297mm",            210,    297},
      {"a5",                 "iso_a5_148x210mm",            148,    210},
      {"A3",                 "iso_a3_297x420mm",            297,    420},
      {"letter",             "na_letter_8.5x11in",          215.9,  279.4},
      {"Letter",             "na_letter_8.5x11in",          215.9,  279.4},
      {"LEGAL",              "na_legal_8.5x14in",           215.9,  355.6},
      {"tabloid",            "na_ledger_11x17in",           279.4,  431.8},
      // CUPS's B5, as its PPD names it, is the JIS size.
      {"b5",                 "jis_b5_182x257mm",            182,    257},
      {"iso_a4_210x297mm",   "iso_a4_210x297mm",            210,    297},
      {"ISO_A5_148x210mm",   "iso_a5_148x210mm",            148,    210},
      {"na_legal_8.5x14in",  "na_legal_8.5x14in",           215.9,  355.6},
      // A size in millimetres: a standard size by its name, or a custom one.
      {"210x297",            "iso_a4_210x297mm",            210,    297},
      {"297x210",            "iso_a4_210x297mm",            210,    297},
      {"100.5x80",           "custom_80x100.5mm_80x100.5mm", 80,    100.5},
      {"5000x5000",          "custom_5000x5000mm_5000x5000mm", 5000, 5000},
      {"5001x10",            nullptr,                       0,      0},
      {"210x",               nullptr,                       0,      0},
      {"x297",               nullptr,                       0,      0},
      {"0x297",              nullptr,                       0,      0},
      {"-210x297",           nullptr,                       0,      0},
      {"a4 ",                nullptr,                       0,      0},
      {"folio-ish",          nullptr,                       0,      0},
      {"",                   nullptr,                       0,      0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Paper> paper = NamedPaper(c.name);
    // ASSERT ends the whole test at the first name whose acceptance differs from the table, so a
    // name that should be refused never reaches the checks below.
    ASSERT_EQ(paper.has_value(), c.media != nullptr);
    if (!paper) continue;
    EXPECT_EQ(paper->media, c.media);
    EXPECT_NEAR(paper->size.width, c.width * kMm, 0.01);
    EXPECT_NEAR(paper->size.height, c.height * kMm, 0.01);
  }
}

TEST(Paper, PaperOfSizeNamesAStandardSizeEitherWayRound) {
  EXPECT_EQ(PaperOfSize({297 * kMm, 210 * kMm}).media, "iso_a4_210x297mm");
  // 8.5 × 72 = 612 and 11 × 72 = 792 points: letter is given exactly in inches.
  EXPECT_EQ(PaperOfSize({8.5 * 72, 11 * 72}).media, "na_letter_8.5x11in");
  EXPECT_EQ(PaperOfSize({200 * kMm, 301 * kMm}).media, "custom_200x301mm_200x301mm");
}

}  // namespace
