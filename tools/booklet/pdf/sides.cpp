#include "pdf/sides.h"

#include "booklet_settings.h"
#include "sequence/page_order.h"

int16_t PluginPassMode(Pass pass) {
  switch (pass) {
    case Pass::kFirst:
      return DuplexFirstPass;
    case Pass::kSecond:
      return DuplexSecondPass;
    case Pass::kSingle:
      break;
  }
  return SinglePass;
}

const char* PassName(Pass pass) {
  switch (pass) {
    case Pass::kFirst:
      return "first";
    case Pass::kSecond:
      return "second";
    case Pass::kSingle:
      break;
  }
  return "single";
}

std::vector<Signature> Signatures(int pages, int sheetsEach) {
  int pagesEach = sheetsEach > 0 ? 4 * sheetsEach : pages;
  std::vector<Signature> signatures;
  for (int first = 1; first <= pages; first += pagesEach) {
    int count = pages - first + 1 < pagesEach ? pages - first + 1 : pagesEach;
    signatures.push_back({first, count, (count + 3) / 4});
  }
  return signatures;
}

std::vector<PrintedSide> SidesOfPass(const std::vector<Signature>& signatures, Pass pass,
                                     bool backwards) {
  BookletSettings fronts{};
  fronts.passMode = DuplexFirstPass;
  std::vector<PrintedSide> sides;
  // Walking each booklet backwards, the booklets last first, reverses the
  // whole pass, as the plug-in reverses a whole sequence.
  for (size_t i = 0; i < signatures.size(); ++i) {
    size_t index = backwards ? signatures.size() - 1 - i : i;
    const Signature& signature = signatures[index];
    // Asked with a blank page that no page can be, the walk gives 0 for each
    // position beyond the booklet's last page.
    BookletSettings booklet{};
    booklet.pageCount = static_cast<int16_t>(signature.pages);
    booklet.passMode = PluginPassMode(pass);
    booklet.blankPage = 0;
    SideWalk walk = StartSideWalk(booklet, backwards);
    int16_t pages[2];
    while (NextSide(&walk, &pages[0], &pages[1])) {
      PrintedSide side{static_cast<int>(index), walk.side / 2, SideIsPrinted(fronts, walk.side), 0,
                       0};
      // The walk gives a side's pages in printing order, which is left to
      // right: two pages to a side, the first on the left.
      side.left = pages[0] == 0 ? 0 : signature.firstPage - 1 + pages[0];
      side.right = pages[1] == 0 ? 0 : signature.firstPage - 1 + pages[1];
      sides.push_back(side);
    }
  }
  return sides;
}

std::string ThickBookletNote(int sheets) {
  if (sheets <= kThickestGoodBooklet) return "";
  return "note: one booklet of " + std::to_string(sheets) +
         " sheets is thicker than folds and staples well (about 16 to " +
         std::to_string(kThickestGoodBooklet) +
         " sheets); --signature SHEETS prints the score as several booklets of SHEETS sheets, "
         "stacked in order\n";
}
