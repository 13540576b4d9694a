/*
 * Turns a --paper name into a sheet size in points through Landscape: one of four named papers, or
 * WIDTHxHEIGHT in millimetres.
 */
#include "paper.h"

#include "options.h"

namespace {

// A dimension of WIDTHxHEIGHT: a number of millimetres above 0 and at most
// this.
constexpr double kLargestPaperMm = 5000;

std::optional<double> PaperSideMm(const std::string& text) {
  std::optional<double> value = ParseDecimal(text, 0, kLargestPaperMm);
  // ParseDecimal allows 0 at its low end, so 0 is refused here to keep each side above 0.
  if (!value || *value == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Size> NamedPaper(const std::string& name) {
  struct Named {
    const char* name;
    Size size;  // in points, upright
  };
  const Named kPapers[] = {
      {"a4", kA4},
      {"a3", {297 * kPointsPerMm, 420 * kPointsPerMm}},
      {"letter", {8.5 * 72, 11 * 72}},
      {"tabloid", {11 * 72, 17 * 72}},
  };
  // Names match exactly, so "A4" is not a4; having no "x", it then yields nothing.
  for (const Named& paper : kPapers) {
    if (name == paper.name) return Landscape(paper.size);
  }
  // The text splits at its first "x": "210x297x5" leaves "297x5" as the height, which ParseDecimal
  // refuses.
  size_t x = name.find('x');
  if (x == std::string::npos) return std::nullopt;
  std::optional<double> width = PaperSideMm(name.substr(0, x));
  std::optional<double> height = PaperSideMm(name.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return Landscape({*width * kPointsPerMm, *height * kPointsPerMm});
}
