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
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "base/paper.h"
#include "booklet_names.h"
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
