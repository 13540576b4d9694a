// The trial score: kTrialPages A4 pages, each with its number large in the
// middle and an arrow, with the word "top", at its top edge.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>

#include "pdf/layout.h"
#include "pdf/pdf_file.h"
#include "pdf/pdf_objects.h"

namespace {

// The page's number, in Helvetica-Bold: its digits are 556/1000 of the size
// wide and about 720/1000 high, so the baseline stands 360/1000 of the size
// below the page's middle to centre them.
constexpr double kNumberSize = 300;
constexpr double kDigitWidth = 0.556;
constexpr double kDigitHalfHeight = 0.36;

// The arrow at the top edge, in points: its tip below the edge, its head's
// length and half width, and its shaft's half width and the shaft's end
// below the tip.
constexpr double kArrowTipBelowTop = 40;
constexpr double kArrowHeadLength = 44;
constexpr double kArrowHeadHalfWidth = 36;
constexpr double kArrowShaftHalfWidth = 14;
constexpr double kArrowShaftEnd = 90;

// "top" below the arrow: 0.333 + 0.611 + 0.611 of the size wide in
// Helvetica-Bold, its baseline this far below the arrow's tip.
constexpr double kLabelSize = 18;
constexpr double kLabelWidth = 1.555;
constexpr double kLabelBelowTip = 115;

// "trial page 3 of 8" at the foot: its size, its baseline above the page's
// foot, and how far left of the middle it starts (about half its width).
constexpr double kFooterSize = 12;
constexpr double kFooterBaseline = 40;
constexpr double kFooterHalfWidth = 45;

std::string Point(double x, double y) { return PdfNumber(x) + " " + PdfNumber(y); }

std::string Text(double size, double x, double y, const std::string& text) {
  return "BT /F1 " + PdfNumber(size) + " Tf " + Point(x, y) + " Td (" + text + ") Tj ET\n";
}

std::string Arrow() {
  double middle = kA4.width / 2;
  double tip = kA4.height - kArrowTipBelowTop;
  double head = tip - kArrowHeadLength;
  double end = tip - kArrowShaftEnd;
  return Point(middle, tip) + " m " + Point(middle - kArrowHeadHalfWidth, head) + " l " +
         Point(middle - kArrowShaftHalfWidth, head) + " l " +
         Point(middle - kArrowShaftHalfWidth, end) + " l " +
         Point(middle + kArrowShaftHalfWidth, end) + " l " +
         Point(middle + kArrowShaftHalfWidth, head) + " l " +
         Point(middle + kArrowHeadHalfWidth, head) + " l h f\n";
}

std::string TrialPage(int number) {
  std::string digits = std::to_string(number);
  double middle = kA4.width / 2;
  double tip = kA4.height - kArrowTipBelowTop;
  return Arrow() +
         Text(kLabelSize, middle - kLabelWidth * kLabelSize / 2, tip - kLabelBelowTip, "top") +
         Text(kNumberSize, (kA4.width - kDigitWidth * kNumberSize * digits.size()) / 2,
              kA4.height / 2 - kDigitHalfHeight * kNumberSize, digits) +
         Text(kFooterSize, middle - kFooterHalfWidth, kFooterBaseline,
              "trial page " + digits + " of " + std::to_string(kTrialPages));
}

}  // namespace

void MakeTrialPdf(const PdfTarget& target) {
  InCommandWords(target.path, PdfRole::kWritten, [&] {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
    resources.getKey("/Font").replaceKey("/F1", font);
    QPDFPageDocumentHelper document(pdf);
    for (int number = 1; number <= kTrialPages; ++number) {
      QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
      page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
      page.replaceKey("/MediaBox", RectangleArray({0, 0, kA4.width, kA4.height}));
      page.replaceKey("/Resources", resources);
      page.replaceKey("/Contents", pdf.newStream(TrialPage(number)));
      document.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // The trial is the same score every time: the same bytes too.
    PdfTarget same = target;
    same.deterministicId = true;
    WritePdf(pdf, same);
  });
}
