/*
 * Prints a size as whole millimetres, and turns a paper so that its longer side is the width.
 */
#include "base/geometry.h"

#include <algorithm>
#include <cmath>

std::string SizeInMm(Size size) {
  auto mm = [](double points) { return std::to_string(std::lround(points / kPointsPerMm)); };
  return mm(size.width) + " x " + mm(size.height) + " mm";
}

Size Landscape(Size paper) {
  return {std::max(paper.width, paper.height), std::min(paper.width, paper.height)};
}
