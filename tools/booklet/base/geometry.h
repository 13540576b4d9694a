// Sizes and boxes on a sheet, in PDF points (1/72 inch), the origin at the
// lower left corner, y up: what the booklet's layout, the paper names and
// the print jobs share.
#pragma once

#include <string>

constexpr double kPointsPerMm = 72.0 / 25.4;

struct Size {
  double width = 0;
  double height = 0;
};

// An A4 page, upright.
constexpr Size kA4{210 * kPointsPerMm, 297 * kPointsPerMm};

struct Box {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
};

// Returns the size in whole millimetres, as "210 x 297 mm".
std::string SizeInMm(Size size);

// Returns the paper turned landscape.
Size Landscape(Size paper);

// A transformation of the plane, as a PDF content stream's `cm` writes it:
// (x, y) goes to (a x + c y + e, b x + d y + f).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
