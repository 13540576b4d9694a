/*
 * Turns a score into a booklet PDF. ScorePdf reads the score's pages as a viewer shows them, and a
 * Layout built from the options checks that the sheet leaves room and that every page fits. The
 * signatures and the pass's printed sides then decide which score page lands where on each side.
 * Each side's placed pages go to ScorePdf::AddSide in the pass's order, and WriteBooklet runs
 * once, after the last side is added.
 */
#include "pdf_booklet.h"

#include <algorithm>

BookletMade MakeBookletPdf(const PdfSource& source, const BookletOptions& options,
                           const PdfTarget& target) {
  ScorePdf score(source);
  const std::vector<PageView>& views = score.Pages();
  const std::string& name = score.Name();
  int count = static_cast<int>(views.size());
  // With sheetsEach 0 the whole score is one booklet, so a score longer than kMostPagesInABooklet
  // is refused before any layout is made.
  if (options.sheetsEach == 0 && count > kMostPagesInABooklet) {
    throw PdfError(name + " has " + std::to_string(count) +
                   " pages, more than one booklet holds (" + std::to_string(kMostPagesInABooklet) +
                   "): give --signature SHEETS");
  }
  BookletMade made;
  made.scorePages = count;
  Layout layout{options.paper.value_or(Landscape(views[0].Shown())), options.gutter, options.creep,
                options.ownSize};
  made.sheet = layout.sheet;
  Size room = RoomForAPage(layout);
  if (!(room.width > 0)) {
    throw PdfError("--gutter and --creep leave no room for the pages on a sheet of " +
                   Millimetres(layout.sheet) + ": give less of them, or larger --paper");
  }
  // At its own size every page must fit, not only those of this pass: a
  // booklet is refused for both passes or for neither.
  for (int i = 0; i < count; ++i) {
    if (!PlacePage(layout, views[i].Shown(), false, 0, 1)) {
      throw PdfError("page " + std::to_string(i + 1) + " of " + name + " (" +
                     Millimetres(views[i].Shown()) +
                     ") does not fit half a sheet at its own size (room for " + Millimetres(room) +
                     "): leave out --scale 1, or give larger --paper");
    }
  }
  made.signatures = Signatures(count, options.sheetsEach);
  std::vector<PrintedSide> sides = SidesOfPass(made.signatures, options.pass, options.backwards);
  // Start values that the first placed page's scale replaces in both the minimum and the maximum.
  made.smallestScale = 1e9;
  made.largestScale = 0;
  for (const PrintedSide& side : sides) {
    int sheets = made.signatures[side.signature].sheets;
    bool turned = options.otherEdge && !side.front;
    std::vector<ScorePdf::Drawn> drawn;
    for (int page : {side.left, side.right}) {
      // Page 0 marks a half of the side that has no score page, which is left white.
      if (page == 0) continue;
      const PageView& view = views[page - 1];
      Placement placed = *PlacePage(layout, view.Shown(), page == side.right, side.sheet, sheets);
      made.smallestScale = std::min(made.smallestScale, placed.scale);
      made.largestScale = std::max(made.largestScale, placed.scale);
      drawn.push_back({page, PageToSheet(view, placed.onSheet, turned, layout.sheet)});
    }
    score.AddSide(layout.sheet, drawn);
  }
  made.sides = static_cast<int>(sides.size());
  score.WriteBooklet(target);
  made.notes = score.Notes();
  return made;
}
