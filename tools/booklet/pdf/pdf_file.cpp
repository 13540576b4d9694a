#include "pdf/pdf_file.h"

#include <qpdf/Constants.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <tuple>

#include "base/words.h"
#include "pdf/pdf_objects.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Reading the score

// How far into a file a PDF's header may stand, after bytes that some
// programs put before it; the library looks as far.
constexpr size_t kHeaderSearch = 1024;

constexpr char kHeader[] = "%PDF-";

// Returns where the score's PDF header stands, when it stands near enough
// the start.
std::optional<size_t> HeaderOffset(const PdfSource& score) {
  std::string head;
  if (score.bytes != nullptr) {
    head = score.bytes->substr(0, kHeaderSearch);
  } else {
    std::ifstream in(score.name, std::ios::binary);
    head.resize(kHeaderSearch);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
  }
  size_t at = head.find(kHeader);
  if (at == std::string::npos) return std::nullopt;
  return at;
}

// Checks what the file system can tell before the score is parsed.
void CheckScoreFile(const PdfSource& score) {
  if (score.bytes != nullptr) {
    if (score.bytes->empty()) throw CommandError(score.name + " is empty: name the score's PDF");
    return;
  }
  std::error_code error;
  fs::file_status status = fs::status(score.name, error);
  if (error || !fs::exists(status)) {
    throw CommandError("cannot read " + score.name + ": " +
                       (error ? error.message() : "no such file") + ": name the score's PDF file");
  }
  if (fs::is_directory(status)) {
    throw CommandError(score.name + " is a folder: name the score's PDF file");
  }
  if (fs::file_size(score.name, error) == 0 && !error) {
    throw CommandError(score.name + " is empty: name the score's PDF");
  }
}

// Returns the first thing that the library found wrong, past its own
// "file is damaged", and forgets what it found; "" when it found nothing.
std::string FirstWarning(QPDF& pdf) {
  if (!pdf.anyWarnings()) return "";
  std::string first;
  for (const QPDFExc& warning : pdf.getWarnings()) {
    if (first.empty() && warning.getMessageDetail() != "file is damaged") {
      first = Printable(warning.getMessageDetail());
    }
  }
  // Past "file is damaged", the library names what it rebuilt.
  return first.empty() ? "xref table rebuilt" : first;
}

std::string NoPages(const std::string& name, const std::string& detail) {
  return name + " is too damaged to read: no pages can be found in it (" + detail +
         "): " + kSaveAgain;
}

std::string ReadAll(const PdfSource& score) {
  if (score.bytes != nullptr) return *score.bytes;
  std::ifstream in(score.name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns the bytes of a file whose end is lost (cut short, its trailer
// gone) with a trailer that names its catalog, as a viewer finds the
// catalog in such a file; "" when no catalog stands in it whole.
std::string WithTrailer(std::string bytes) {
  size_t catalog = bytes.rfind("/Catalog");
  if (catalog == std::string::npos) return "";
  size_t obj = bytes.rfind(" obj", catalog);
  if (obj == std::string::npos) return "";
  // "NUMBER GENERATION obj" before it.
  size_t start = obj;
  auto digits = [&] {
    size_t end = start;
    while (start > 0 && bytes[start - 1] >= '0' && bytes[start - 1] <= '9') --start;
    return start < end;
  };
  if (!digits()) return "";
  while (start > 0 && std::isspace(static_cast<unsigned char>(bytes[start - 1]))) --start;
  if (!digits()) return "";
  std::string reference = bytes.substr(start, obj - start);
  bytes += "\ntrailer\n<< /Root " + reference + " R >>\n%%EOF\n";
  return bytes;
}

void Process(QPDF& pdf, const std::string& name, const char* bytes, size_t size) {
  // What the library finds is told once, in the command's own words.
  pdf.setSuppressWarnings(true);
  if (bytes != nullptr) {
    pdf.processMemoryFile(name.c_str(), bytes, size);
  } else {
    pdf.processFile(name.c_str());
  }
}

// What the library says it repaired, in the words of the command's notes;
// what none of them names is said as the library says it.
std::string InOurWords(const std::string& repaired) {
  static const std::pair<const char*, const char*> kWords[] = {
      {"xref", "the table of where each part of the file stands was wrong"},
      {"expected n n obj", "the table of where each part of the file stands was wrong"},
      {"reconstruct", "the table of where each part of the file stands was wrong"},
      {"carriage return", "a stream started after a lone carriage return"},
      {"EOF", "the file ends early"},
      {"/Type", "a page or the page tree is marked as something else"},
  };
  for (const auto& [said, words] : kWords) {
    if (repaired.find(said) != std::string::npos) return words;
  }
  return repaired;
}

// What the library repaired, a viewer would repair too; but the user is the
// one to see whether the pages are whole.
std::string RepairNote(const std::string& name, const std::string& repaired) {
  return name + " is damaged, and was repaired as a PDF viewer repairs it (" +
         InOurWords(repaired) + "): look at the booklet before you print many copies";
}

// Opens the score; what a viewer forgives is noted. Refuses a file that is
// no PDF, that needs a password, that forbids printing, or in which no page
// can be found. A file that had to be completed is held in `completed`.
std::unique_ptr<QPDF> OpenScore(const PdfSource& score, std::vector<std::string>* notes,
                                std::string* completed) {
  CheckScoreFile(score);
  std::optional<size_t> header = HeaderOffset(score);
  auto pdf = std::make_unique<QPDF>();
  try {
    Process(*pdf, score.name, score.bytes ? score.bytes->data() : nullptr,
            score.bytes ? score.bytes->size() : 0);
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) throw;
    if (!header) throw CommandError(score.name + " is not a PDF file: name the score's PDF");
    *completed = WithTrailer(ReadAll(score));
    if (completed->empty()) throw CommandError(NoPages(score.name, LibraryDetail(e)));
    pdf = std::make_unique<QPDF>();
    try {
      Process(*pdf, score.name, completed->data(), completed->size());
    } catch (const QPDFExc&) {
      throw CommandError(NoPages(score.name, LibraryDetail(e)));
    }
  }
  if (header && *header > 0) {
    notes->push_back(score.name + " has " + std::to_string(*header) +
                     " bytes of something else before its PDF header: they are left out");
  }
  if (pdf->isEncrypted() && !pdf->allowPrintLowRes()) {
    throw CommandError(score.name +
                       " does not allow printing: ask its publisher for a copy that does");
  }
  return pdf;
}

// Returns the score's pages, as a viewer finds them through its page tree.
// Refuses a score whose page tree cannot be read, or that has no pages.
std::vector<QPDFPageObjectHelper> ReadPages(QPDF& pdf, const std::string& name) {
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception& e) {
    throw CommandError(NoPages(name, LibraryDetail(e)));
  }
  if (pages.empty() && pdf.anyWarnings()) {
    throw CommandError(NoPages(name, InOurWords(FirstWarning(pdf))));
  }
  if (pages.empty()) throw CommandError(name + " has no pages: name a score that has some");
  return pages;
}

// Builds the appearances that a form's fields lack, as a viewer does when
// it prints the form: a filled field then prints its value.
void BuildFormAppearances(QPDF& pdf) {
  if (!pdf.getRoot().getKey("/AcroForm").isDictionary()) return;
  QPDFAcroFormDocumentHelper(pdf).generateAppearancesIfNeeded();
}

// ---------------------------------------------------------------------------
// The score's pages as a viewer shows them

std::optional<Box> BoxOf(QPDFObjectHandle array) {
  if (!array.isRectangle()) return std::nullopt;
  QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
  Box box{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
          std::max(r.lly, r.ury)};
  // A box of no size, or beyond any number, shows nothing that a viewer
  // could draw.
  if (!(std::isfinite(box.Width()) && std::isfinite(box.Height()))) return std::nullopt;
  if (!(box.Width() > 0 && box.Height() > 0)) return std::nullopt;
  return box;
}

std::optional<Box> Overlap(const Box& a, const Box& b) {
  Box box{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
          std::min(a.top, b.top)};
  if (!(box.Width() > 0 && box.Height() > 0)) return std::nullopt;
  return box;
}

// What viewers take for a page without a size: US Letter.
constexpr Box kLetter{0, 0, 8.5 * 72, 11 * 72};

// The largest user unit that a viewer honours; beyond it a page is larger
// than any sheet by far.
constexpr double kLargestUserUnit = 75000;

// What shows of the page: its trim box where it has one (the page as it is
// cut), within the crop box (what a viewer shows), within the media box.
// `sized` is false for a page without a valid media box, which is taken as
// US Letter.
PageView ViewOf(QPDFPageObjectHelper& page, bool* sized) {
  std::optional<Box> media = BoxOf(page.getAttribute("/MediaBox", false));
  *sized = media.has_value();
  PageView view{media.value_or(kLetter), 0, 1};
  if (std::optional<Box> crop = BoxOf(page.getAttribute("/CropBox", false))) {
    view.box = Overlap(*crop, view.box).value_or(view.box);
  }
  if (std::optional<Box> trim = BoxOf(page.getObjectHandle().getKey("/TrimBox"))) {
    view.box = Overlap(*trim, view.box).value_or(view.box);
  }
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  if (rotate.isInteger()) view.rotate = NormalRotation(rotate.getIntValue());
  QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
  if (unit.isNumber() && unit.getNumericValue() > 0 && unit.getNumericValue() <= kLargestUserUnit) {
    view.userUnit = unit.getNumericValue();
  }
  return view;
}

// The note for pages taken as US Letter: their numbers (from 1), a few of
// them named.
std::string LetterNote(const std::string& name, const std::vector<int>& pages) {
  constexpr size_t kNamed = 5;
  std::string list;
  for (size_t i = 0; i < pages.size() && i < kNamed; ++i) {
    list += (i == 0 ? "" : ", ") + std::to_string(pages[i]);
  }
  if (pages.size() > kNamed) list += " and " + std::to_string(pages.size() - kNamed) + " more";
  return (pages.size() == 1 ? "page " : "pages ") + list + " of " + name +
         (pages.size() == 1 ? " has" : " have") +
         " no valid size (MediaBox): taken as US Letter, as PDF viewers take it";
}

// A printable annotation of a page: the form that draws it, under the name
// that its drawing gives it.
struct Appearance {
  std::string name;
  QPDFObjectHandle form;
};

// What a page prints over its own content: its printable annotations, each
// a form of its own, and the drawing that places them in the page's space.
struct Overlay {
  std::vector<Appearance> forms;
  std::string drawing;
};

// Returns the annotations that the page prints (their print flag set, not
// hidden), as forms drawn over the page; `page` is its number, for their
// names. Annotations that only a screen shows, links among them, add
// nothing.
Overlay PrintedAnnotations(QPDFPageObjectHelper& page, int number, int rotate,
                           QPDFAcroFormDocumentHelper& form) {
  Overlay overlay;
  for (QPDFAnnotationObjectHelper& annotation : page.getAnnotations()) {
    if ((annotation.getFlags() & an_print) == 0) continue;
    QPDFObjectHandle appearance = annotation.getAppearanceStream("/N");
    if (!appearance.isStream()) continue;
    std::string name = "/A" + std::to_string(number) + "_" + std::to_string(overlay.forms.size());
    std::string drawing = annotation.getPageContentForAppearance(name, rotate, an_print);
    if (drawing.empty()) continue;
    if (annotation.getSubtype() == "/Widget") {
      // A field's appearance may name the form's fonts, which the form
      // keeps apart: they join the appearance's own resources.
      QPDFObjectHandle resources = appearance.getDict().getKey("/Resources");
      if (resources.isIndirect()) {
        resources = resources.shallowCopy();
        appearance.getDict().replaceKey("/Resources", resources);
      }
      if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        appearance.getDict().replaceKey("/Resources", resources);
      }
      resources.mergeResources(form.getFieldForAnnotation(annotation).getDefaultResources());
    }
    overlay.forms.push_back({name, appearance});
    overlay.drawing += drawing;
  }
  return overlay;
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

// The most bytes that one stored block of a compressed stream holds.
constexpr size_t kStoredBlock = 65535;

// Returns a side's drawing as a compressed stream whose blocks are stored
// as they are. The drawing is a line or two for each page on the side,
// which compressing would shorten by a few dozen bytes at most, and both
// the writer's compressor and one of the drawing's size take longer to set
// up and run than all the rest of the side; and a drawing without a filter
// the writer would compress. Stored, it is written as it is.
std::string Deflated(const std::string& drawing) {
  // The stream's header: deflate with the usual 32 KiB window, no
  // dictionary, the fastest level; its two bytes a multiple of 31.
  std::string stored = "\x78\x01";
  size_t at = 0;
  do {
    size_t size = std::min(drawing.size() - at, kStoredBlock);
    bool last = at + size == drawing.size();
    auto length = static_cast<uint16_t>(size);
    auto complement = static_cast<uint16_t>(~length);
    stored += static_cast<char>(last ? 1 : 0);
    for (uint16_t half : {length, complement}) {
      stored += static_cast<char>(half & 0xff);
      stored += static_cast<char>(half >> 8);
    }
    stored.append(drawing, at, size);
    at += size;
  } while (at < drawing.size());
  uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(drawing.data()),
                        static_cast<uInt>(drawing.size()));
  for (int shift = 24; shift >= 0; shift -= 8) stored += static_cast<char>((check >> shift) & 0xff);
  return stored;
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

std::string Draw(const std::string& name, const Matrix& m, const Box& shown,
                 const Overlay& overlay) {
  std::string drawing = "q " + PdfNumber(m.a) + " " + PdfNumber(m.b) + " " + PdfNumber(m.c) + " " +
                        PdfNumber(m.d) + " " + PdfNumber(m.e) + " " + PdfNumber(m.f) + " cm " +
                        name + " Do";
  if (!overlay.drawing.empty()) {
    // The printable annotations, over the page and within what shows of it,
    // as the page's own form holds its content within its box.
    drawing += " " + PdfNumber(shown.left) + " " + PdfNumber(shown.bottom) + " " +
               PdfNumber(shown.Width()) + " " + PdfNumber(shown.Height()) + " re W n\n" +
               overlay.drawing;
  }
  return drawing + " Q\n";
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
  std::string completed;  // a score cut short, completed: held while pdf reads it
  std::unique_ptr<QPDF> pdf;
  std::string name;
  std::vector<QPDFPageObjectHelper> pages;
  std::vector<PageView> views;
  std::vector<Overlay> overlays;  // each page's printable annotations
  std::vector<std::string> notes;
  std::string repaired;  // the first thing repaired, as the library says it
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
      pdf->replaceObject(page.getObjGen(), QPDFObjectHandle::newNull());
    }
  }
};

ScorePdf::ScorePdf(const PdfSource& score) : document_(std::make_unique<Document>()) {
  Document& d = *document_;
  d.name = score.name;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    d.pdf = OpenScore(score, &d.notes, &d.completed);
    d.pages = ReadPages(*d.pdf, d.name);
    d.repaired = FirstWarning(*d.pdf);
    if (!d.repaired.empty()) d.notes.push_back(RepairNote(d.name, d.repaired));
    BuildFormAppearances(*d.pdf);
    QPDFAcroFormDocumentHelper form(*d.pdf);
    std::vector<int> unsized;
    for (size_t i = 0; i < d.pages.size(); ++i) {
      bool sized = true;
      d.views.push_back(ViewOf(d.pages[i], &sized));
      if (!sized) unsized.push_back(static_cast<int>(i) + 1);
      d.overlays.push_back(
          PrintedAnnotations(d.pages[i], static_cast<int>(i) + 1, d.views.back().rotate, form));
    }
    if (!unsized.empty()) d.notes.push_back(LetterNote(d.name, unsized));
    // A form that lacks what the library looks for in it, or a field
    // outside the form, is no damage: a viewer prints it as it is here.
    d.pdf->getWarnings();
  });
  d.forms.resize(d.pages.size());
  d.sidesNode = d.pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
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
      const Overlay& overlay = d.overlays[index];
      for (const Appearance& appearance : overlay.forms) {
        xobjects.replaceKey(appearance.name, appearance.form);
      }
      content += Draw(resource, page.matrix, d.views[index].box, overlay);
    }
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle side = QPDFObjectHandle::newDictionary();
    side.replaceKey("/Type", d.names.page);
    side.replaceKey("/Parent", d.sidesNode);
    side.replaceKey("/MediaBox", d.BoxArray({0, 0, sheet.width, sheet.height}));
    side.replaceKey("/Resources", resources);
    QPDFObjectHandle drawing = d.pdf->newStream();
    drawing.replaceStreamData(Deflated(content), d.names.flate, QPDFObjectHandle::newNull());
    side.replaceKey("/Contents", drawing);
    d.sides.appendItem(d.pdf->makeIndirectObject(side));
  });
}

void ScorePdf::WriteBooklet(const PdfTarget& target) {
  Document& d = *document_;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    d.sidesNode.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    d.sidesNode.replaceKey("/Kids", d.sides);
    d.sidesNode.replaceKey("/Count", QPDFObjectHandle::newInteger(d.sides.getArrayNItems()));
    d.pdf->getRoot().replaceKey("/Pages", d.sidesNode);
    d.pdf->updateAllPagesCache();
    for (size_t index = 0; index < d.pages.size(); ++index) d.Forget(index);
    ForgetOldPages(*d.pdf);
    WritePdf(*d.pdf, target);
    // Damage that shows only as the booklet is written (a stream that
    // cannot be read is passed on as it is, as a viewer meets it) is
    // damage all the same.
    if (d.repaired.empty()) {
      d.repaired = FirstWarning(*d.pdf);
      if (!d.repaired.empty()) d.notes.push_back(RepairNote(d.name, d.repaired));
    }
  });
}
