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
#include "pdf/score_reading.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The score's pages as a viewer shows them

// Builds the appearances that a form's fields lack, as a viewer does when
// it prints the form: a filled field then prints its value.
void BuildFormAppearances(QPDF& pdf) {
  if (!pdf.getRoot().getKey("/AcroForm").isDictionary()) return;
  QPDFAcroFormDocumentHelper(pdf).generateAppearancesIfNeeded();
}

// The deepest that a page's inherited entries are looked for above it: far
// deeper than any page tree that a program writes.
constexpr int kDeepestTree = 256;

// Returns the page's entry `key`, else that of the nearest node above it
// that has one, as a viewer takes what a page inherits (its resources,
// boxes and rotation); null when none has it.
QPDFObjectHandle Inherited(QPDFObjectHandle page, const std::string& key) {
  static const std::string kParent = "/Parent";
  QPDFObjectHandle node = page;
  for (int depth = 0; depth < kDeepestTree && node.isDictionary(); ++depth) {
    if (node.hasKey(key)) return node.getKey(key);
    if (!node.hasKey(kParent)) break;
    node = node.getKey(kParent);
  }
  return QPDFObjectHandle::newNull();
}

// Returns the dictionary's entry `key`, or null. The library makes the null
// for a missing key with words that say where it was looked for, which
// costs as much as reading a page's box: where a key is missing more often
// than not, it is asked for first.
QPDFObjectHandle Entry(QPDFObjectHandle dictionary, const std::string& key) {
  return dictionary.hasKey(key) ? dictionary.getKey(key) : QPDFObjectHandle::newNull();
}

std::optional<Box> BoxOf(QPDFObjectHandle array) {
  if (!array.isArray() || array.getArrayNItems() != 4) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    QPDFObjectHandle number = array.getArrayItem(i);
    if (!number.isNumber()) return std::nullopt;
    v[i] = number.getNumericValue();
  }
  Box box{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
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
  static const std::string kMediaBox = "/MediaBox";
  static const std::string kCropBox = "/CropBox";
  static const std::string kTrimBox = "/TrimBox";
  static const std::string kRotate = "/Rotate";
  static const std::string kUserUnit = "/UserUnit";
  QPDFObjectHandle dict = page.getObjectHandle();
  std::optional<Box> media = BoxOf(Inherited(dict, kMediaBox));
  *sized = media.has_value();
  PageView view{media.value_or(kLetter), 0, 1};
  if (std::optional<Box> crop = BoxOf(Inherited(dict, kCropBox))) {
    view.box = Overlap(*crop, view.box).value_or(view.box);
  }
  if (std::optional<Box> trim = BoxOf(Entry(dict, kTrimBox))) {
    view.box = Overlap(*trim, view.box).value_or(view.box);
  }
  QPDFObjectHandle rotate = Inherited(dict, kRotate);
  if (rotate.isInteger()) view.rotate = NormalRotation(rotate.getIntValue());
  QPDFObjectHandle unit = Entry(dict, kUserUnit);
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

// Pages whose content could not be read to its end, by their number from 1.
using CutPages = std::set<int>;

// Collects what a stream's data decodes to, up to where it cannot be
// decoded any further.
class Collected : public Pipeline {
 public:
  explicit Collected(std::string* data) : Pipeline("content", nullptr), data_(data) {}
  void write(const unsigned char* data, size_t size) override {
    data_->append(reinterpret_cast<const char*>(data), size);
  }
  void finish() override {}

 private:
  std::string* data_;
};

// The content of a page whose content is more than one stream, joined as a
// viewer joins it: each stream's data decoded, and a line between two.
// What cannot be decoded to its end gives what decodes of it, as a viewer
// draws what decodes; the page is then marked as cut. A stream that the
// library cannot decode at all gives nothing, and so marks its page.
class JoinedContents : public QPDFObjectHandle::StreamDataProvider {
 public:
  JoinedContents(QPDFObjectHandle contents, int page, std::shared_ptr<CutPages> cut)
      : contents_(std::move(contents)), page_(page), cut_(std::move(cut)) {}

  void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override {
    std::vector<QPDFObjectHandle> streams;
    if (contents_.isArray()) {
      streams = contents_.getArrayAsVector();
    } else {
      streams.push_back(contents_);
    }
    for (QPDFObjectHandle& stream : streams) {
      if (!stream.isStream()) continue;
      std::string data;
      Collected collected(&data);
      bool decoded = false;
      bool whole = stream.pipeStreamData(&collected, &decoded, 0, qpdf_dl_specialized, true);
      // Whole but not decoded: the stream's data as it is, in a filter that
      // the library cannot decode.
      if (whole && !decoded) data.clear();
      if (!whole || !decoded) cut_->insert(page_);
      // A line between two streams, so that the last word of one and the
      // first of the next stay two words.
      data += '\n';
      pipeline->write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    }
    pipeline->finish();
  }

 private:
  QPDFObjectHandle contents_;
  int page_;
  std::shared_ptr<CutPages> cut_;
};

// Returns a form XObject that draws the page's shown box. A page whose
// content is one stream that no other page has used lends that stream to
// the form, as it is and still compressed; any other page's contents are
// joined into a new form (JoinedContents); `number` is the page's, from 1.
QPDFObjectHandle PageForm(QPDFPageObjectHelper& page, int number, const QPDFObjectHandle& box,
                          const Names& names, std::set<QPDFObjGen>* lent,
                          const std::shared_ptr<CutPages>& cut) {
  QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
  if (contents.isArray() && contents.getArrayNItems() == 1) contents = contents.getArrayItem(0);
  if (contents.isStream() && contents.isIndirect() && lent->insert(contents.getObjGen()).second) {
    QPDFObjectHandle dict = contents.getDict();
    dict.replaceKey("/Type", names.xobject);
    dict.replaceKey("/Subtype", names.form);
    dict.replaceKey("/BBox", box);
    static const std::string kResources = "/Resources";
    QPDFObjectHandle resources = Inherited(page.getObjectHandle(), kResources);
    dict.replaceKey("/Resources",
                    resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
    static const std::string kGroup = "/Group";
    QPDFObjectHandle group = Entry(page.getObjectHandle(), kGroup);
    if (group.isDictionary()) dict.replaceKey("/Group", group);
    return contents;
  }
  // Rotation and the user unit are the placement's concern.
  QPDFObjectHandle form = page.getFormXObjectForPage(false);
  form.getDict().replaceKey("/BBox", box);
  form.replaceStreamData(std::make_shared<JoinedContents>(contents, number, cut),
                         QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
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

// What the booklet's catalog carries over from the score's: what its pages
// need to print as the score's do (which optional content shows and
// prints, the colours they are printed for, the version of PDF that they
// are written in) and what says what the document is (its metadata and
// language). The rest of a score's catalog is about its own pages, which
// the booklet no longer has (outline, named destinations and the other
// names, opening view and actions, structure, page labels, threads, form
// fields), about how a viewer shows or prints them (page layout and mode,
// viewer preferences with their page ranges), or would claim for the
// booklet what only the score is (signatures' permissions, requirements):
// kept, it would keep the old pages in the file, or mislead.
constexpr const char* kCarriedOver[] = {"/Type",          "/Pages",   "/OCProperties",
                                        "/OutputIntents", "/Version", "/Extensions",
                                        "/Metadata",      "/Lang"};

// Returns true when the name is a version of PDF, as /1.7 or /2.0.
bool IsVersion(const std::string& name) {
  return name.size() == 4 && name[0] == '/' && std::isdigit(static_cast<unsigned char>(name[1])) &&
         name[2] == '.' && std::isdigit(static_cast<unsigned char>(name[3]));
}

// What the booklet's trailer carries over from the score's: the catalog,
// the document's information, its ID and its lock. The writer writes the
// rest of a trailer anew.
constexpr const char* kTrailerCarriesOver[] = {"/Root", "/Size", "/Info", "/ID", "/Encrypt"};

// Removes each entry of the dictionary that `kept` does not name.
template <size_t N>
void KeepOnly(QPDFObjectHandle dictionary, const char* const (&kept)[N]) {
  for (const std::string& key : dictionary.getKeys()) {
    if (std::find_if(std::begin(kept), std::end(kept),
                     [&](const char* name) { return key == name; }) == std::end(kept)) {
      dictionary.removeKey(key);
    }
  }
}

// Leaves in the catalog and the trailer only what the booklet carries over
// (kCarriedOver, kTrailerCarriesOver).
void KeepWhatTheBookletCarries(QPDF& pdf) {
  QPDFObjectHandle root = pdf.getRoot();
  KeepOnly(root, kCarriedOver);
  KeepOnly(pdf.getTrailer(), kTrailerCarriesOver);
  QPDFObjectHandle version = root.getKey("/Version");
  if (!version.isNull() && !(version.isName() && IsVersion(version.getName()))) {
    root.removeKey("/Version");
  }
  root.replaceKey("/Type", QPDFObjectHandle::newName("/Catalog"));
}

}  // namespace

struct ScorePdf::Document {
  std::string name;
  ReadScore score;  // the library's document, its pages, and what the reading noted
  std::vector<PageView> views;
  std::vector<Overlay> overlays;  // each page's printable annotations
  // The form that draws each page, once it is drawn.
  std::vector<QPDFObjectHandle> forms;
  std::set<QPDFObjGen> lent;  // content streams that a form has taken
  // The pages whose content, joined as the booklet is written, could not
  // be read to its end.
  std::shared_ptr<CutPages> cut = std::make_shared<CutPages>();
  QPDFObjectHandle sidesNode;  // the booklet's page tree
  QPDFObjectHandle sides;      // its pages
  Names names;
  // The boxes are written out in full wherever they stand; held once for
  // each size, they do not take memory for each page and side.
  std::map<std::tuple<double, double, double, double>, QPDFObjectHandle> boxes;

  QPDF& Pdf() { return *score.pdf; }

  QPDFObjectHandle BoxArray(const Box& box) {
    QPDFObjectHandle& array = boxes[{box.left, box.bottom, box.right, box.top}];
    if (!array.isInitialized()) array = RectangleArray(box);
    return array;
  }

  // Lets go of a page of the score once its form is made: the booklet has
  // sides instead of the score's pages, and the page's dictionary, held
  // until the booklet is written, would take memory for nothing. Its form
  // holds what it needs of it. Whatever still pointed at the page points
  // at nothing.
  void Forget(size_t index) {
    QPDFObjectHandle page = score.pages[index].getObjectHandle();
    if (page.isIndirect() && !page.isNull()) {
      Pdf().replaceObject(page.getObjGen(), QPDFObjectHandle::newNull());
    }
  }
};

ScorePdf::ScorePdf(const PdfSource& source) : document_(std::make_unique<Document>()) {
  Document& d = *document_;
  d.name = source.name;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    d.score = ReadScoreFile(source);
    QPDF& pdf = d.Pdf();
    BuildFormAppearances(pdf);
    QPDFAcroFormDocumentHelper form(pdf);
    std::vector<int> unsized;
    for (size_t i = 0; i < d.score.pages.size(); ++i) {
      bool sized = true;
      d.views.push_back(ViewOf(d.score.pages[i], &sized));
      if (!sized) unsized.push_back(static_cast<int>(i) + 1);
      d.overlays.push_back(PrintedAnnotations(d.score.pages[i], static_cast<int>(i) + 1,
                                              d.views.back().rotate, form));
    }
    if (!unsized.empty()) d.score.notes.push_back(LetterNote(d.name, unsized));
    // A form that lacks what the library looks for in it, or a field
    // outside the form, is no damage: a viewer prints it as it is here.
    pdf.getWarnings();
    d.forms.resize(d.score.pages.size());
    d.sidesNode = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    d.sides = QPDFObjectHandle::newArray();
  });
}

ScorePdf::~ScorePdf() = default;

const std::string& ScorePdf::Name() const { return document_->name; }

const std::vector<PageView>& ScorePdf::Pages() const { return document_->views; }

const std::vector<std::string>& ScorePdf::Notes() const { return document_->score.notes; }

void ScorePdf::AddSide(Size sheet, const std::vector<Drawn>& drawn) {
  Document& d = *document_;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    std::string content;
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (const Drawn& page : drawn) {
      size_t index = static_cast<size_t>(page.page - 1);
      QPDFObjectHandle& form = d.forms.at(index);
      if (!form.isInitialized()) {
        form = PageForm(d.score.pages[index], page.page, d.BoxArray(d.views[index].box), d.names,
                        &d.lent, d.cut);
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
    QPDFObjectHandle drawing = d.Pdf().newStream();
    drawing.replaceStreamData(Deflated(content), d.names.flate, QPDFObjectHandle::newNull());
    side.replaceKey("/Contents", drawing);
    d.sides.appendItem(d.Pdf().makeIndirectObject(side));
  });
}

void ScorePdf::WriteBooklet(const PdfTarget& target) {
  Document& d = *document_;
  InCommandWords(d.name, PdfRole::kRead, [&] {
    QPDF& pdf = d.Pdf();
    d.sidesNode.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    d.sidesNode.replaceKey("/Kids", d.sides);
    d.sidesNode.replaceKey("/Count", QPDFObjectHandle::newInteger(d.sides.getArrayNItems()));
    pdf.getRoot().replaceKey("/Pages", d.sidesNode);
    pdf.updateAllPagesCache();
    for (size_t index = 0; index < d.score.pages.size(); ++index) d.Forget(index);
    KeepWhatTheBookletCarries(pdf);
    WritePdf(pdf, target);
    if (!d.cut->empty()) {
      d.score.notes.push_back(
          CutContentNote(d.name, std::vector<int>(d.cut->begin(), d.cut->end())));
    }
    // Damage that shows only as the booklet is written (a stream that
    // cannot be read is passed on as it is, as a viewer meets it) is
    // damage all the same.
    if (!d.score.damaged) {
      std::string note = LateDamageNote(pdf, d.name);
      if (!note.empty()) {
        d.score.notes.push_back(note);
        d.score.damaged = true;
      }
    }
  });
}
