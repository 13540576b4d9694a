#include "pdf/pdf_booklet.h"

#include <algorithm>

#include "base/error.h"

namespace {

// Refuses what no booklet of these options can hold. At its own size every
// page must fit, not only those of the pass asked for: a booklet is refused
// for both passes or for neither.
void CheckTheFit(const std::vector<PageView>& views, const std::string& name,
                 const BookletOptions& options, const Layout& layout) {
  int count = static_cast<int>(views.size());
  if (options.sheetsEach == 0 && count > kMostPagesInABooklet) {
    throw CommandError(name + " has " + std::to_string(count) +
                       " pages, more than one booklet holds (" +
                       std::to_string(kMostPagesInABooklet) + "): give --signature SHEETS");
  }
  Size room = RoomForAPage(layout);
  if (!(room.width > 0)) {
    throw CommandError("--gutter and --creep leave no room for the pages on a sheet of " +
                       SizeInMm(layout.sheet) + ": give less of them, or larger --paper");
  }
  if (!layout.ownSize) return;  // scaled to fit, every page fits
  for (int i = 0; i < count; ++i) {
    // The outermost sheet's half, which the creep leaves whole, is the
    // largest room a page has: PlacePage refuses a page larger than its
    // room at its own size.
    if (!PlacePage(layout, views[i].Shown(), false, 0, 1)) {
      throw CommandError("page " + std::to_string(i + 1) + " of " + name + " (" +
                         SizeInMm(views[i].Shown()) +
                         ") does not fit half a sheet at its own size (room for " + SizeInMm(room) +
                         "): leave out --scale 1, or give larger --paper");
    }
  }
}

Layout LayOut(const std::vector<PageView>& views, const BookletOptions& options) {
  return {Landscape(options.paper ? options.paper->size : views[0].Shown()), options.gutter,
          options.creep, options.ownSize};
}

// Draws each side of the pass on a sheet of the layout, in the order the
// pass prints them. Returns the scales of the pages drawn: none when the
// pass draws no page of the score.
std::optional<ScaleRange> DrawSides(ScorePdf& score, const std::vector<PrintedSide>& sides,
                                    const std::vector<Signature>& signatures, const Layout& layout,
                                    const BookletOptions& options) {
  const std::vector<PageView>& views = score.Pages();
  std::optional<ScaleRange> scales;
  for (const PrintedSide& side : sides) {
    int sheets = signatures[side.signature].sheets;
    bool turned = options.otherEdge && !side.front;
    std::vector<ScorePdf::Drawn> drawn;
    for (int page : {side.left, side.right}) {
      if (page == 0) continue;
      const PageView& view = views[page - 1];
      // CheckTheFit has refused every page that cannot be placed.
      Placement placed = *PlacePage(layout, view.Shown(), page == side.right, side.sheet, sheets);
      scales = scales ? ScaleRange{std::min(scales->smallest, placed.scale),
                                   std::max(scales->largest, placed.scale)}
                      : ScaleRange{placed.scale, placed.scale};
      drawn.push_back({page, PageToSheet(view, placed.onSheet, turned, layout.sheet)});
    }
    score.AddSide(layout.sheet, drawn);
  }
  return scales;
}

}  // namespace

BookletMade MakeBookletPdf(const PdfSource& source, const BookletOptions& options,
                           const PdfTarget& target) {
  ScorePdf score(source);
  const std::vector<PageView>& views = score.Pages();
  Layout layout = LayOut(views, options);
  CheckTheFit(views, score.Name(), options, layout);
  BookletMade made;
  made.scorePages = static_cast<int>(views.size());
  made.sheet = layout.sheet;
  made.signatures = Signatures(made.scorePages, options.sheetsEach);
  if (options.firstBooklet > 0 || options.booklets > 0) {
    auto first =
        made.signatures.begin() + std::min<size_t>(options.firstBooklet, made.signatures.size());
    auto end = options.booklets > 0
                   ? first + std::min<size_t>(options.booklets, made.signatures.end() - first)
                   : made.signatures.end();
    made.signatures = std::vector<Signature>(first, end);
  }
  std::vector<PrintedSide> sides = SidesOfPass(made.signatures, options.pass, options.backwards);
  made.scales = DrawSides(score, sides, made.signatures, layout, options);
  made.sides = static_cast<int>(sides.size());
  score.WriteBooklet(target);
  made.notes = score.Notes();
  return made;
}
