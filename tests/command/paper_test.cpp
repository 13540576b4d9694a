// The papers that --paper names.
#include "paper.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr double kMm = 72.0 / 25.4;

TEST(Paper, NamedPaperLiesLandscape) {
  struct Case {
    const char* name;
    double width, height;  // in mm; 0 for a name that is refused
  };
  const Case cases[] = {
      // name            width  height
      {"a4", 297, 210},
      {"a3", 420, 297},
      {"letter", 279.4, 215.9},
      {"tabloid", 431.8, 279.4},
      {"210x297", 297, 210},
      {"297x210", 297, 210},
      {"100.5x80", 100.5, 80},
      {"5000x5000", 5000, 5000},
      {"A4", 0, 0},
      {"a5", 0, 0},
      {"210x", 0, 0},
      {"x297", 0, 0},
      {"0x297", 0, 0},
      {"-210x297", 0, 0},
      {"210x297mm", 0, 0},
      {"5001x10", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Size> paper = NamedPaper(c.name);
    ASSERT_EQ(paper.has_value(), c.width != 0);
    if (!paper) continue;
    EXPECT_NEAR(paper->width, c.width * kMm, 1e-6);
    EXPECT_NEAR(paper->height, c.height * kMm, 1e-6);
  }
}

}  // namespace
