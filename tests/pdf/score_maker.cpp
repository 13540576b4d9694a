#include "score_maker.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <string>
#include <utility>

namespace scores {

namespace {

// A point of the page as a viewer shows it, y up, over the whole MediaBox.
struct Point {
  double x;
  double y;
};

// Where a viewer shows the point (x, y) of the page's own coordinates: the
// page turned clockwise by its /Rotate.
Point Shown(const PageShape& page, double x, double y) {
  switch (page.rotate) {
    case 90:
      return {y, page.width - x};
    case 180:
      return {page.width - x, page.height - y};
    case 270:
      return {page.height - y, x};
    default:
      return {x, y};
  }
}

Rect Shown(const PageShape& page, const Rect& box) {
  Point a = Shown(page, box.x0, box.y0);
  Point b = Shown(page, box.x1, box.y1);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Rect MediaBox(const PageShape& page) { return {0, 0, page.width, page.height}; }

// The matrix that draws in the frame of the page as shown: the inverse of
// Shown, so that text drawn there stands upright in a viewer.
std::string ShownFrame(const PageShape& page) {
  char text[96];
  switch (page.rotate) {
    case 90:
      std::snprintf(text, sizeof text, "0 1 -1 0 %.4f 0 cm\n", page.width);
      break;
    case 180:
      std::snprintf(text, sizeof text, "-1 0 0 -1 %.4f %.4f cm\n", page.width, page.height);
      break;
    case 270:
      std::snprintf(text, sizeof text, "0 -1 1 0 0 %.4f cm\n", page.height);
      break;
    default:
      return "";
  }
  return text;
}

// Helvetica's advance widths, in thousandths of the font size, for the
// letters and digits that the words use.
double Width(const std::string& word, double size) {
  double units = 0;
  for (char c : word) {
    switch (c) {
      case 'N':
      case 'R':
        units += 722;
        break;
      case 'B':
      case 'X':
        units += 667;
        break;
      case 'F':
      case 'T':
        units += 611;
        break;
      default:  // 'L' and the digits
        units += 556;
    }
  }
  return units * size / 1000;
}

std::string Word(const std::string& word, double size, double x, double y) {
  char text[160];
  std::snprintf(text, sizeof text, "BT /F1 %.2f Tf %.4f %.4f Td (%s) Tj ET\n", size, x, y,
                word.c_str());
  return text;
}

std::string Centred(const std::string& word, double size, double centre, double y) {
  return Word(word, size, centre - Width(word, size) / 2, y);
}

// The words of page `number`, drawn in the frame of the page as shown.
std::string PageContent(const PageShape& page, int number) {
  const std::string n = std::to_string(number);
  const Rect media = Shown(page, MediaBox(page));
  const Rect crop = page.crop ? Shown(page, *page.crop) : media;
  const Rect visible = page.trim ? Shown(page, *page.trim) : crop;
  const double centre = (visible.x0 + visible.x1) / 2;
  std::string content = "q\n" + ShownFrame(page);
  content += Centred("N" + n, 20, centre, visible.y1 - 40);
  content += Centred("F" + n, 14, centre, visible.y0 + 30);
  const double inset = 4;
  const double corner = 8;
  const double top = visible.y1 - inset - corner * 0.75;
  const double foot = visible.y0 + inset + 2;
  content += Word("TL" + n, corner, visible.x0 + inset, top);
  content += Word("TR" + n, corner, visible.x1 - inset - Width("TR" + n, corner), top);
  content += Word("BL" + n, corner, visible.x0 + inset, foot);
  content += Word("BR" + n, corner, visible.x1 - inset - Width("BR" + n, corner), foot);
  // Outside the crop box, in the widest margin that the MediaBox leaves, when
  // that holds the word whole.
  if (page.crop) {
    double middle = (crop.y0 + crop.y1) / 2;
    double left = crop.x0 - media.x0;
    double right = media.x1 - crop.x1;
    if (std::max(left, right) >= 30) {
      double x = left >= right ? media.x0 + inset : crop.x1 + inset;
      content += Word("X" + n, 10, x, middle);
    }
  }
  return content + "Q\n";
}

QPDFObjectHandle Array(const Rect& box) {
  return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(box.x0, box.y0, box.x1, box.y1));
}

// Helvetica, as a resource dictionary that every page shares.
QPDFObjectHandle Resources(QPDF& pdf) {
  QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
  QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
  fonts.replaceKey("/F1", font);
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/Font", fonts);
  return pdf.makeIndirectObject(resources);
}

// Returns the content's data compressed, as a stream whose compressed data
// breaks off after it and some 70 KB of spaces: an invalid block follows,
// so that a reader decodes the words and the spaces (more than one output
// buffer of the library's) and then fails.
std::string BrokenOff(const std::string& content) {
  std::string text = content + std::string(70000, ' ') + "\n";
  z_stream zs{};
  deflateInit(&zs, Z_DEFAULT_COMPRESSION);
  std::string out(compressBound(static_cast<uLong>(text.size())) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(text.data());
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_SYNC_FLUSH);
  out.resize(out.size() - zs.avail_out);
  deflateEnd(&zs);
  // After the flush the data stands at a block's start: a last block of
  // the reserved type, which no reader can decode, then bytes that never
  // get read.
  return out + "\x07 the rest is lost";
}

void AddPage(QPDF& pdf, const QPDFObjectHandle& resources, const Rect& media,
             const std::string& content, int streams = 1, int broken = 0) {
  QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
  page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
  page.replaceKey("/MediaBox", Array(media));
  page.replaceKey("/Resources", resources);
  auto stream = [&](const std::string& data, int part) {
    if (part != broken) return pdf.newStream(data);
    QPDFObjectHandle cut = pdf.newStream();
    cut.replaceStreamData(BrokenOff(data), QPDFObjectHandle::newName("/FlateDecode"),
                          QPDFObjectHandle::newNull());
    return cut;
  };
  if (streams <= 1) {
    page.replaceKey("/Contents", stream(content, 1));
  } else {
    // Cut between two lines of the content, as a producer that writes a
    // page in parts does.
    QPDFObjectHandle parts = QPDFObjectHandle::newArray();
    size_t from = 0;
    for (int part = 1; part <= streams; ++part) {
      size_t to = part == streams ? content.size()
                                  : content.find('\n', content.size() * part / streams) + 1;
      if (to == 0 || to < from) to = content.size();
      parts.appendItem(stream(content.substr(from, to - from), part));
      from = to;
    }
    page.replaceKey("/Contents", parts);
  }
  QPDFPageDocumentHelper(pdf).addPage(pdf.makeIndirectObject(page), false);
}

// Link annotations over the page that a viewer follows and no printer
// prints, as LilyPond's point-and-click puts one on every note.
QPDFObjectHandle Links(QPDF& pdf, const PageShape& shape) {
  QPDFObjectHandle links = QPDFObjectHandle::newArray();
  for (int i = 0; i < shape.links; ++i) {
    double x = 40 + (i * 37) % static_cast<int>(std::max(1.0, shape.width - 80));
    double y = 100 + (i * 53) % static_cast<int>(std::max(1.0, shape.height - 200));
    QPDFObjectHandle link = QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Link /Border [0 0 0] /A << /Type /Action /S /URI >> >>");
    link.replaceKey("/Rect", Array({x, y, x + 6, y + 5}));
    link.getKey("/A").replaceKey(
        "/URI",
        QPDFObjectHandle::newString("textedit:///score.ly:" + std::to_string(i + 1) + ":3:4"));
    links.appendItem(pdf.makeIndirectObject(link));
  }
  return links;
}

void Write(QPDF& pdf, const std::filesystem::path& file) {
  QPDFWriter writer(pdf, file.c_str());
  writer.setDeterministicID(true);
  // Streams are written as they are, so that none is decoded (a broken one
  // cannot be) and the writer need not walk the page tree (which may loop).
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
}

// Lays the pages out in nodes below the root as `tree` says.
void PlantTree(QPDF& pdf, const Tree& tree) {
  if (tree.perNode <= 0) return;
  std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  QPDFObjectHandle nodes = QPDFObjectHandle::newArray();
  for (size_t first = 0; first < pages.size(); first += static_cast<size_t>(tree.perNode)) {
    QPDFObjectHandle node =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
    size_t last = std::min(pages.size(), first + static_cast<size_t>(tree.perNode));
    for (size_t i = first; i < last; ++i) {
      node.getKey("/Kids").appendItem(pages[i]);
      pages[i].replaceKey("/Parent", node);
    }
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(last - first)));
    node.replaceKey("/Parent", root);
    nodes.appendItem(node);
  }
  if (tree.loopsBack)
    nodes.getArrayItem(nodes.getArrayNItems() - 1).getKey("/Kids").appendItem(root);
  root.replaceKey("/Kids", nodes);
}

}  // namespace

PageShape Sized(double width, double height) {
  PageShape page;
  page.width = width;
  page.height = height;
  return page;
}

std::vector<PageShape> Pages(int count, const PageShape& page) {
  return std::vector<PageShape>(static_cast<size_t>(count), page);
}

Rect ShownPage(const PageShape& page) {
  Rect crop = Shown(page, page.crop.value_or(MediaBox(page)));
  return {0, 0, crop.width(), crop.height()};
}

Rect ShownVisibleBox(const PageShape& page) {
  Rect crop = Shown(page, page.crop.value_or(MediaBox(page)));
  Rect visible = page.trim ? Shown(page, *page.trim) : crop;
  return {visible.x0 - crop.x0, crop.y1 - visible.y1, visible.x1 - crop.x0, crop.y1 - visible.y0};
}

void WriteScore(const std::filesystem::path& file, const std::vector<PageShape>& pages,
                const Tree& tree) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle resources = Resources(pdf);
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageShape& shape = pages[i];
    AddPage(pdf, resources, MediaBox(shape), PageContent(shape, static_cast<int>(i + 1)),
            shape.contentStreams, shape.brokenStream);
    QPDFObjectHandle page = pdf.getAllPages().back();
    if (shape.userUnit != 1)
      page.replaceKey("/UserUnit", QPDFObjectHandle::newReal(shape.userUnit, 4));
    if (shape.transparencyGroup) {
      page.replaceKey("/Group", QPDFObjectHandle::parse(
                                    "<< /Type /Group /S /Transparency /CS /DeviceRGB /I true >>"));
    }
    if (shape.links > 0) page.replaceKey("/Annots", Links(pdf, shape));
    if (!shape.keys.empty()) {
      QPDFObjectHandle keys = QPDFObjectHandle::parse("<< " + shape.keys + " >>");
      for (const std::string& key : keys.getKeys()) page.replaceKey(key, keys.getKey(key));
    }
    if (shape.rotate != 0) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(shape.rotate));
    if (shape.crop) page.replaceKey("/CropBox", Array(*shape.crop));
    if (shape.trim) page.replaceKey("/TrimBox", Array(*shape.trim));
  }
  PlantTree(pdf, tree);
  Write(pdf, file);
}

void WriteSides(const std::filesystem::path& file,
                const std::vector<std::pair<HalfSpec, HalfSpec>>& sides) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle resources = Resources(pdf);
  const double width = kA4Height;
  const double height = kA4Width;
  for (const auto& [left, right] : sides) {
    std::string content;
    for (int i = 0; i < 2; ++i) {
      const HalfSpec& half = i == 0 ? left : right;
      if (half.number == 0) continue;
      // The words about the middle of the half, turned about it.
      double cx = (2 * i + 1) * width / 4;
      double cy = height / 2;
      char turn[128] = "";
      if (half.turn == 180) {
        std::snprintf(turn, sizeof turn, "-1 0 0 -1 %.4f %.4f cm\n", 2 * cx, 2 * cy);
      } else if (half.turn == 90) {
        std::snprintf(turn, sizeof turn, "0 1 -1 0 %.4f %.4f cm\n", cx + cy, cy - cx);
      }
      std::string n = std::to_string(half.number);
      content += std::string("q\n") + turn + Centred("N" + n, 20, cx, cy + 150) +
                 Centred("F" + n, 14, cx, cy - 150) + "Q\n";
    }
    AddPage(pdf, resources, {0, 0, width, height}, content);
  }
  Write(pdf, file);
}

}  // namespace scores
