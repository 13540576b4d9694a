#include "pdf/layout.h"

#include <algorithm>
#include <cmath>

namespace {

// How much smaller than a page its room may be, in parts of the page, for the
// page to fit at its own size.
constexpr double kSizeTolerance = 1e-4;

}  // namespace

int NormalRotation(long long rotate) {
  if (rotate % 90 != 0) return 0;
  return static_cast<int>(((rotate % 360) + 360) % 360);
}

Size PageView::Shown() const {
  double width = box.Width() * userUnit;
  double height = box.Height() * userUnit;
  if (rotate == 90 || rotate == 270) return {height, width};
  return {width, height};
}

Size RoomForAPage(const Layout& layout) {
  return {layout.sheet.width / 2 - layout.gutter / 2 - layout.creep, layout.sheet.height};
}

std::optional<Placement> PlacePage(const Layout& layout, Size page, bool right, int sheet,
                                   int sheets) {
  Size room = RoomForAPage(layout);
  double scale = std::min(room.width / page.width, room.height / page.height);
  if (layout.ownSize) {
    // A page as large as its room, written to fewer decimals than the
    // paper's size, fits.
    if (scale < 1 - kSizeTolerance) return std::nullopt;
    scale = 1;
  }
  double width = page.width * scale;
  double height = page.height * scale;
  // The creep's share: the sheets from the outermost in take it in
  // proportion to their depth.
  double shift = sheets > 1 ? layout.creep * sheet / (sheets - 1) : 0;
  double margin = (room.width - width) / 2;
  double left = right ? layout.sheet.width - margin - width - shift : margin + shift;
  double bottom = (layout.sheet.height - height) / 2;
  return Placement{{left, bottom, left + width, bottom + height}, scale};
}

Matrix PageToSheet(const PageView& page, const Box& onSheet, bool turned, Size sheet) {
  const Box& box = page.box;
  Size shown = page.Shown();
  // From the page's user space to the sheet: each unit is userUnit points,
  // and the shown box fills onSheet.
  double s = onSheet.Width() / shown.width * page.userUnit;
  double left = onSheet.left;
  double bottom = onSheet.bottom;
  Matrix m;
  switch (page.rotate) {
    case 90:  // the page's top shows on the right
      m = {0, -s, s, 0, left - s * box.bottom, bottom + s * box.right};
      break;
    case 180:
      m = {-s, 0, 0, -s, left + s * box.right, bottom + s * box.top};
      break;
    case 270:  // the page's top shows on the left
      m = {0, s, -s, 0, left + s * box.top, bottom - s * box.left};
      break;
    default:
      m = {s, 0, 0, s, left - s * box.left, bottom - s * box.bottom};
      break;
  }
  if (turned) {
    // Half a turn about the sheet's centre: (x, y) goes to (W - x, H - y).
    m = {-m.a, -m.b, -m.c, -m.d, sheet.width - m.e, sheet.height - m.f};
  }
  return m;
}
