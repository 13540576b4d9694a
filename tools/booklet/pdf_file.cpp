#include "pdf_file.h"

#include <qpdf/Constants.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <tuple>

#include "pdf_objects.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Reading the score

constexpr char kSaveAgain[] =
    "open it in a PDF viewer, print or save it as a new PDF, and name that one";

bool StartsLikeAPdf(const PdfSource& score) {
  std::string head;
  if (score.bytes != nullptr) {
    head = score.bytes->substr(0, 1024);
  } else {
    std::ifstream in(score.name, std::ios::binary);
    head.resize(1024);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
  }
  return head.find("%PDF-") != std::string::npos;
}

// Checks what the file system can tell before the score is parsed.
void CheckScoreFile(const PdfSource& score) {
  if (score.bytes != nullptr) {
    if (score.bytes->empty()) throw PdfError(score.name + " is empty: name the score's PDF");
    return;
  }
  std::error_code error;
  fs::file_status status = fs::status(score.name, error);
  if (error || !fs::exists(status)) {
    throw PdfError("cannot read " + score.name + ": " + (error ? error.message() : "no such file") +
                   ": name the score's PDF file");
  }
  if (fs::is_directory(status)) {
    throw PdfError(score.name + " is a folder: name the score's PDF file");
  }
  if (fs::file_size(score.name, error) == 0 && !error) {
    throw PdfError(score.name + " is empty: name the score's PDF");
  }
}

std::string Damaged(const std::string& name, const std::string& detail) {
  return name + " is damaged" + (detail.empty() ? "" : " (" + detail + ")") + ": " + kSaveAgain;
}

// Names the first thing that qpdf found wrong, past its own "file is
// damaged".
std::string Damaged(const std::string& name, QPDF& pdf) {
  for (const QPDFExc& warning : pdf.getWarnings()) {
    if (warning.getMessageDetail() != "file is damaged") {
      return Damaged(name, warning.getMessageDetail());
    }
  }
  return Damaged(name, "");
}

void OpenScore(QPDF& pdf, const PdfSource& score) {
  CheckScoreFile(score);
  // What qpdf finds is told once, in the command's own words.
  pdf.setSuppressWarnings(true);
  try {
    if (score.bytes != nullptr) {
      pdf.processMemoryFile(score.name.c_str(), score.bytes->data(), score.bytes->size());
    } else {
      pdf.processFile(score.name.c_str());
    }
  } catch (...) {
    if (!StartsLikeAPdf(score)) {
      throw PdfError(score.name + " is not a PDF file: name the score's PDF");
    }
    throw;
  }
  if (!StartsLikeAPdf(score))
    throw PdfError(score.name + " is not a PDF file: name the score's PDF");
  if (pdf.anyWarnings()) throw PdfError(Damaged(score.name, pdf));
  if (pdf.isEncrypted() && !pdf.allowPrintLowRes()) {
    throw PdfError(score.name + " does not allow printing: ask its publisher for a copy that does");
  }
}

// ---------------------------------------------------------------------------
// The score's pages as a viewer shows them

std::optional<Box> BoxOf(QPDFObjectHandle array) {
  if (!array.isRectangle()) return std::nullopt;
  QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
  Box box{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
          std::max(r.lly, r.ury)};
  if (!(box.Width() > 0 && box.Height() > 0)) return std::nullopt;
  return box;
}

std::optional<Box> Overlap(const Box& a, const Box& b) {
  Box box{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
          std::min(a.top, b.top)};
  if (!(box.Width() > 0 && box.Height() > 0)) return std::nullopt;
  return box;
}

// What shows of the page: its trim box where it has one (the page as it is
// cut), within the crop box (what a viewer shows), within the media box.
PageView ViewOf(QPDFPageObjectHelper& page, int number, const std::string& name) {
  std::optional<Box> media = BoxOf(page.getMediaBox());
  if (!media) {
    throw PdfError("page " + std::to_string(number) + " of " + name +
                   " has no size (no valid MediaBox): " + kSaveAgain);
  }
  PageView view{*media, 0, 1};
  if (std::optional<Box> crop = BoxOf(page.getAttribute("/CropBox", false))) {
    view.box = Overlap(*crop, view.box).value_or(view.box);
  }
  if (std::optional<Box> trim = BoxOf(page.getObjectHandle().getKey("/TrimBox"))) {
    view.box = Overlap(*trim, view.box).value_or(view.box);
  }
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  if (rotate.isInteger()) view.rotate = NormalRotation(rotate.getIntValue());
  QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
  if (unit.isNumber() && unit.getNumericValue() > 0) view.userUnit = unit.getNumericValue();
  return view;
}

// ---------------------------------------------------------------------------
// The booklet's pages

// The names that every side or form carries, each held once.
struct Names {
  QPDFObjectHandle page = QPDFObjectHandle::newName("/Page");
  QPDFObjectHandle xobject = QPDFObjectHandle::newName("/XObject");
  QPDFObjectHandle form = QPDFObjectHandle::newName("/Form");
  QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
};

// Returns a side's drawing compressed, as the writer would compress it. The
// drawing is a line or two; the writer's compressor, set up for large
// streams, would take longer to set up for each side than the rest of the
// side takes, so a compressor of the drawing's size does it here, and the
// writer leaves the compressed drawing as it is.
std::string Deflated(const std::string& drawing) {
  z_stream z{};
  // The smallest window (512 bytes) and memory level: a drawing is shorter.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("cannot compress the drawing of a side");
  }
  std::string deflated(deflateBound(&z, drawing.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(drawing.data()));
  z.avail_in = static_cast<uInt>(drawing.size());
  z.next_out = reinterpret_cast<Bytef*>(deflated.data());
  z.avail_out = static_cast<uInt>(deflated.size());
  int status = deflate(&z, Z_FINISH);
  deflated.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("cannot compress the drawing of a side");
  return deflated;
}

// Returns a form XObject that draws the page's shown box. A page whose
// content is one stream that no other page has used lends that stream to
// the form, as it is and still compressed; any other page's contents are
// joined into a new form.
QPDFObjectHandle PageForm(QPDFPageObjectHelper& page, const QPDFObjectHandle& box,
                          const Names& names, std::set<QPDFObjGen>* lent) {
  QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
  if (contents.isArray() && contents.getArrayNItems() == 1) contents = contents.getArrayItem(0);
  if (contents.isStream() && contents.isIndirect() && lent->insert(contents.getObjGen()).second) {
    QPDFObjectHandle dict = contents.getDict();
    dict.replaceKey("/Type", names.xobject);
    dict.replaceKey("/Subtype", names.form);
    dict.replaceKey("/BBox", box);
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    dict.replaceKey("/Resources",
                    resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
    QPDFObjectHandle group = page.getObjectHandle().getKey("/Group");
    if (group.isDictionary()) dict.replaceKey("/Group", group);
    return contents;
  }
  // Rotation and the user unit are the placement's concern.
  QPDFObjectHandle form = page.getFormXObjectForPage(false);
  form.getDict().replaceKey("/BBox", box);
  return form;
}

std::string Draw(const std::string& name, const Matrix& m) {
  return "q " + PdfNumber(m.a) + " " + PdfNumber(m.b) + " " + PdfNumber(m.c) + " " + PdfNumber(m.d) + " " +
         PdfNumber(m.e) + " " + PdfNumber(m.f) + " cm " + name + " Do Q\n";
}

// Removes what refers to the score's own pages, which the booklet no longer
// has: its outline, named destinations, opening view, structure, page labels,
// article threads and form fields. Kept, they would keep the old pages in the
// file.
void ForgetOldPages(QPDF& pdf) {
  QPDFObjectHandle root = pdf.getRoot();
  for (const char* key : {"/Outlines", "/Dests", "/OpenAction", "/StructTreeRoot", "/MarkInfo",
                          "/PageLabels", "/Threads", "/AcroForm"}) {
    root.removeKey(key);
  }
  QPDFObjectHandle names = root.getKey("/Names");
  if (names.isDictionary()) names.removeKey("/Dests");
  if (root.getKey("/PageMode").isName() && root.getKey("/PageMode").getName() == "/UseOutlines") {
    root.removeKey("/PageMode");
  }
}

}  // namespace

struct ScorePdf::Document {
  QPDF pdf;
  std::string name;
  std::vector<QPDFPageObjectHelper> pages;
  std::vector<PageView> views;
  std::vector<std::string> notes;
  // The form that draws each page, once it is drawn.
  std::vector<QPDFObjectHandle> forms;
  std::set<QPDFObjGen> lent;   // content streams that a form has taken
  QPDFObjectHandle sidesNode;  // the booklet's page tree
  QPDFObjectHandle sides;      // its pages
  Names names;
  // The boxes are written out in full wherever they stand; held once for
  // each size, they do not take memory for each page and side.
  std::map<std::tuple<double, double, double, double>, QPDFObjectHandle> boxes;

  QPDFObjectHandle BoxArray(const Box& box) {
    QPDFObjectHandle& array = boxes[{box.left, box.bottom, box.right, box.top}];
    if (!array.isInitialized()) array = RectangleArray(box);
    return array;
  }

  // Lets go of a page of the score that no form needs any more: the booklet
  // has sides instead of the score's pages, and the page's dictionary, held
  // until the booklet is written, would take memory for nothing. A page
  // whose form joins its contents is read again when the booklet is written,
  // and stays. Whatever still pointed at a page let go points at nothing.
  void Forget(size_t index) {
    QPDFObjectHandle page = pages[index].getObjectHandle();
    const QPDFObjectHandle& form = forms[index];
    if (form.isInitialized() && lent.count(form.getObjGen()) == 0) return;
    if (page.isIndirect() && !page.isNull()) {
      pdf.replaceObject(page.getObjGen(), QPDFObjectHandle::newNull());
    }
  }
};

ScorePdf::ScorePdf(const PdfSource& score) : document_(std::make_unique<Document>()) {
  Document& d = *document_;
  d.name = score.name;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    OpenScore(d.pdf, score);
    QPDFPageDocumentHelper helper(d.pdf);
    d.pages = helper.getAllPages();
    if (d.pages.empty()) throw PdfError(d.name + " has no pages: name a score that has some");
    bool annotated = std::any_of(d.pages.begin(), d.pages.end(), [](QPDFPageObjectHelper& page) {
      return page.getObjectHandle().hasKey("/Annots");
    });
    // Printable annotations become part of their page, so that they are
    // printed where they stand on it.
    if (annotated) {
      helper.flattenAnnotations(an_print);
      if (d.pdf.anyWarnings()) throw PdfError(Damaged(d.name, d.pdf));
    }
    for (size_t i = 0; i < d.pages.size(); ++i) {
      d.views.push_back(ViewOf(d.pages[i], static_cast<int>(i) + 1, d.name));
    }
  });
  d.forms.resize(d.pages.size());
  d.sidesNode = d.pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  d.sides = QPDFObjectHandle::newArray();
}

ScorePdf::~ScorePdf() = default;

const std::string& ScorePdf::Name() const { return document_->name; }

const std::vector<PageView>& ScorePdf::Pages() const { return document_->views; }

const std::vector<std::string>& ScorePdf::Notes() const { return document_->notes; }

void ScorePdf::AddSide(Size sheet, const std::vector<Drawn>& drawn) {
  Document& d = *document_;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    std::string content;
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (const Drawn& page : drawn) {
      size_t index = static_cast<size_t>(page.page - 1);
      QPDFObjectHandle& form = d.forms.at(index);
      if (!form.isInitialized()) {
        form = PageForm(d.pages[index], d.BoxArray(d.views[index].box), d.names, &d.lent);
        d.Forget(index);
      }
      std::string resource = "/P" + std::to_string(page.page);
      xobjects.replaceKey(resource, form);
      content += Draw(resource, page.matrix);
    }
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle side = QPDFObjectHandle::newDictionary();
    side.replaceKey("/Type", d.names.page);
    side.replaceKey("/Parent", d.sidesNode);
    side.replaceKey("/MediaBox", d.BoxArray({0, 0, sheet.width, sheet.height}));
    side.replaceKey("/Resources", resources);
    QPDFObjectHandle drawing = d.pdf.newStream();
    drawing.replaceStreamData(Deflated(content), d.names.flate, QPDFObjectHandle::newNull());
    side.replaceKey("/Contents", drawing);
    d.sides.appendItem(d.pdf.makeIndirectObject(side));
  });
}

void ScorePdf::WriteBooklet(const PdfTarget& target) {
  Document& d = *document_;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    d.sidesNode.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    d.sidesNode.replaceKey("/Kids", d.sides);
    d.sidesNode.replaceKey("/Count", QPDFObjectHandle::newInteger(d.sides.getArrayNItems()));
    d.pdf.getRoot().replaceKey("/Pages", d.sidesNode);
    d.pdf.updateAllPagesCache();
    for (size_t index = 0; index < d.pages.size(); ++index) d.Forget(index);
    ForgetOldPages(d.pdf);
    WritePdf(d.pdf, target);
  });
}
