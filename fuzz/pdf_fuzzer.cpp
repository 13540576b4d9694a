// The booklet PDF on arbitrary bytes: any file that `booklet pdf` is given,
// with any of its options. A score that cannot be made into a booklet must
// be refused with a message that names it, never crash or leak. A booklet
// that is made, from whatever damage the score had, must itself be a sound
// PDF: read again, it needs no repair and has one page for each side that
// the pass prints.
//
// What the booklet carries over from the score as the score has it (the
// pages' content and resources, the catalog's optional content, colours,
// metadata and version, the document's information, a lock) may carry the
// score's own damage with it: a name with a stray '#', a lock whose
// permissions damage changed. What the booklet writes itself (the trailer's
// and the catalog's entries, the page tree, each side with its resources and
// drawing, and what makes a page's content a form) may not.
//
// The first bytes pick the options, the rest is the score.
//
// Compiled as C++17, as libqpdf's headers need with clang.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

#include "base/error.h"
#include "base/paper.h"
#include "pdf/pdf_booklet.h"

namespace {

// A broken promise: a crash with a message, which libFuzzer keeps as a
// finding.
void Require(bool holds, const char* promise) {
  if (!holds) {
    fprintf(stderr, "broken: %s\n", promise);
    abort();
  }
}

BookletOptions PickOptions(FuzzedDataProvider* data) {
  BookletOptions options;
  options.pass = data->PickValueInArray<Pass>({Pass::kSingle, Pass::kFirst, Pass::kSecond});
  options.backwards = data->ConsumeBool();
  options.otherEdge = data->ConsumeBool();
  options.ownSize = data->ConsumeBool();
  options.sheetsEach = data->ConsumeIntegralInRange(0, 5);
  if (data->ConsumeBool()) options.paper = PaperOfSize(kA4);
  options.gutter = data->ConsumeIntegralInRange(0, 40) * kPointsPerMm;
  options.creep = data->ConsumeIntegralInRange(0, 5) * kPointsPerMm;
  return options;
}

// A name with a stray '#' (one not followed by two hexadecimal digits),
// which the library reads with a NUL in its place.
bool Stray(const std::string& name) { return name.find('\0') != std::string::npos; }

// Each key of the dictionary is a sound name.
bool SoundKeys(QPDFObjectHandle dictionary) {
  if (!dictionary.isDictionary()) return true;
  for (const std::string& key : dictionary.getKeys()) {
    if (Stray(key)) return false;
  }
  return true;
}

bool SoundName(QPDFObjectHandle object) { return !object.isName() || !Stray(object.getName()); }

// Returns true when nothing that the booklet writes itself holds a name
// with a stray '#': the trailer's and the catalog's keys, the page tree,
// each side's dictionary, resources and drawing, and the entries that make
// each drawn page's content a form (their values, but for the form's type,
// are the page's own).
bool WritesOnlySoundNames(const std::string& booklet) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile("booklet.pdf", booklet.data(), booklet.size());
  QPDFObjectHandle root = pdf.getRoot();
  QPDFObjectHandle tree = root.getKey("/Pages");
  if (!SoundKeys(pdf.getTrailer()) || !SoundKeys(root) || !SoundKeys(tree) ||
      !SoundName(root.getKey("/Type")) || !SoundName(tree.getKey("/Type"))) {
    return false;
  }
  for (QPDFObjectHandle side : pdf.getAllPages()) {
    QPDFObjectHandle resources = side.getKey("/Resources");
    QPDFObjectHandle forms = resources.getKey("/XObject");
    QPDFObjectHandle drawing = side.getKey("/Contents");
    if (!SoundKeys(side) || !SoundName(side.getKey("/Type")) || !SoundKeys(resources) ||
        !SoundKeys(forms) || !drawing.isStream() || !SoundKeys(drawing.getDict())) {
      return false;
    }
    std::shared_ptr<Buffer> data = drawing.getStreamData();
    std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    if (text.find('#') != std::string::npos) return false;
    for (const std::string& name : forms.getKeys()) {
      QPDFObjectHandle form = forms.getKey(name);
      if (!form.isStream()) return false;
      QPDFObjectHandle dict = form.getDict();
      for (const char* key : {"/Type", "/Subtype"}) {
        if (!SoundName(dict.getKey(key))) return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  BookletOptions options = PickOptions(&data);
  std::string score = data.ConsumeRemainingBytesAsString();
  std::string booklet;
  BookletMade made;
  try {
    made = MakeBookletPdf({"score.pdf", &score}, options, {"booklet.pdf", &booklet});
  } catch (const CommandError& e) {
    Require(std::string(e.what()).find("score.pdf") != std::string::npos,
            "a refusal names the score");
    return 0;
  }
  Require(booklet.rfind("%PDF-", 0) == 0, "the booklet is a PDF");
  Require(made.sides > 0, "a booklet has a side");
  // Read again, the booklet is no damaged file and has a page for each side.
  ScorePdf written({"booklet.pdf", &booklet});
  Require(WritesOnlySoundNames(booklet), "the booklet writes no name with a stray #");
  // A locked score's lock is kept as the score has it, so an encryption
  // dictionary whose permissions damage changed (/P no longer what /Perms
  // holds) stays so in the booklet: the key to make it whole again is the
  // publisher's. A name with a stray '#' that the score's own content or
  // catalog holds stays as the score has it. Nothing else may need repair.
  for (const std::string& note : written.Notes()) {
    Require(note.find("/Perms field in encryption dictionary") != std::string::npos ||
                note.find("name with stray #") != std::string::npos,
            "the booklet reads without repair");
  }
  Require(static_cast<int>(written.Pages().size()) == made.sides, "one page for each printed side");
  return 0;
}
