#include "pdf/score_reading.h"

#include <qpdf/Constants.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <tuple>
#include <utility>

#include "base/words.h"
#include "pdf/pdf_objects.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The file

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

std::string ReadAll(const PdfSource& score) {
  if (score.bytes != nullptr) return *score.bytes;
  std::ifstream in(score.name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens the file, or the bytes when they are given, and finds its catalog.
// Throws QPDFExc when the library can do neither.
void Process(QPDF& pdf, const std::string& name, const std::string* bytes) {
  // What the library finds is told once, in the command's own words.
  pdf.setSuppressWarnings(true);
  if (bytes != nullptr) {
    pdf.processMemoryFile(name.c_str(), bytes->data(), bytes->size());
  } else {
    pdf.processFile(name.c_str());
  }
  // A trailer that names no catalog is found only when the catalog is
  // asked for.
  pdf.getRoot();
}

// ---------------------------------------------------------------------------
// The notes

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
      {"Loop detected",
       "its page tree loops back on itself: each page was taken once, in the "
       "tree's order"},
      {"trailer dictionary while recovering",
       "the end of the file, which names its catalog, "
       "is lost"},
      {"/Root", "the end of the file names no catalog of its pages"},
      {"/Encrypt", "the end of the file names a lock that is not there"},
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

std::string NoPages(const std::string& name, const std::string& detail) {
  return name + " is too damaged to read: no pages can be found in it (" + detail +
         "): " + kSaveAgain;
}

// ---------------------------------------------------------------------------
// A file the library cannot open as it is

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

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\0'; }

// Returns the numbers of the objects that stand in the bytes as "NUMBER
// GENERATION obj" (not those packed in object streams).
std::set<long long> ObjectNumbers(const std::string& bytes) {
  std::set<long long> numbers;
  for (size_t obj = bytes.find("obj"); obj != std::string::npos; obj = bytes.find("obj", obj + 3)) {
    if (obj == 0 || !IsSpace(bytes[obj - 1])) continue;
    size_t at = obj - 1;
    while (at > 0 && IsSpace(bytes[at])) --at;
    size_t end = at + 1;
    while (at > 0 && std::isdigit(static_cast<unsigned char>(bytes[at]))) --at;
    if (!std::isdigit(static_cast<unsigned char>(bytes[end - 1])) || at == end - 1) continue;
    while (at > 0 && IsSpace(bytes[at])) --at;
    end = at + 1;
    while (at > 0 && std::isdigit(static_cast<unsigned char>(bytes[at - 1]))) --at;
    if (at >= end || !std::isdigit(static_cast<unsigned char>(bytes[at]))) continue;
    if (end - at > 10) continue;
    numbers.insert(std::stoll(bytes.substr(at, end - at)));
  }
  return numbers;
}

// Returns two numbers that no object of the bytes takes: past the largest
// they take, where there is room for them.
std::pair<long long, long long> FreeNumbers(const std::string& bytes) {
  std::set<long long> taken = ObjectNumbers(bytes);
  long long largest = taken.empty() ? 0 : *taken.rbegin();
  if (largest + 2 <= std::numeric_limits<int>::max()) return {largest + 1, largest + 2};
  std::vector<long long> free;
  for (long long number = 1; free.size() < 2; ++number) {
    if (taken.count(number) == 0) free.push_back(number);
  }
  return {free[0], free[1]};
}

// Blanks each keyword that starts a line in the bytes with spaces, so that
// nothing moves.
void Blank(std::string& bytes, const std::string& keyword) {
  for (size_t at = bytes.find(keyword); at != std::string::npos;
       at = bytes.find(keyword, at + keyword.size())) {
    bool starts = at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r';
    bool ends = at + keyword.size() == bytes.size() || IsSpace(bytes[at + keyword.size()]) ||
                bytes[at + keyword.size()] == '<';
    if (starts && ends) bytes.replace(at, keyword.size(), keyword.size(), ' ');
  }
}

// The catalog and page tree that WithCatalogOfItsOwn adds to a file.
struct OwnCatalog {
  QPDFObjGen catalog;
  QPDFObjGen pages;
};

// Returns the bytes of a file whose trailer is lost or damaged (it names no
// catalog, or a lock that is no dictionary) with a trailer and a catalog of
// their own, whose page tree is empty: the file's own trailers and pointers
// to its tables are blanked, so that the library reads the file object by
// object and takes the trailer added.
std::string WithCatalogOfItsOwn(std::string bytes, OwnCatalog* own) {
  auto [catalog, pages] = FreeNumbers(bytes);
  Blank(bytes, "trailer");
  Blank(bytes, "startxref");
  std::string c = std::to_string(catalog);
  std::string p = std::to_string(pages);
  bytes += "\n" + c + " 0 obj\n<< /Type /Catalog /Pages " + p + " 0 R >>\nendobj\n" + p +
           " 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\ntrailer\n<< /Root " + c +
           " 0 R /Size " + std::to_string(std::max(catalog, pages) + 1) + " >>\n%%EOF\n";
  own->catalog = QPDFObjGen(static_cast<int>(catalog), 0);
  own->pages = QPDFObjGen(static_cast<int>(pages), 0);
  return bytes;
}

// ---------------------------------------------------------------------------
// The pages

// What a page takes from the nodes above it when it lacks it.
const char* const kInherited[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Gives the page what it takes from `inherited` (a node's, or the nearest
// above it that has each) that it lacks itself.
void Inherit(QPDFObjectHandle page, const std::map<std::string, QPDFObjectHandle>& inherited) {
  for (const auto& [key, value] : inherited) {
    if (!page.hasKey(key)) page.replaceKey(key, value);
  }
}

// Returns what the node gives the pages below it: its own inheritable
// entries over those of the nodes above it.
std::map<std::string, QPDFObjectHandle> Given(QPDFObjectHandle node,
                                              std::map<std::string, QPDFObjectHandle> above) {
  for (const char* key : kInherited) {
    if (node.hasKey(key)) above[key] = node.getKey(key);
  }
  return above;
}

// Returns what the page takes from the nodes above it, along its /Parent
// links, as far as they go without a loop.
std::map<std::string, QPDFObjectHandle> AboveThePage(QPDFObjectHandle page) {
  std::vector<QPDFObjectHandle> chain;
  std::set<QPDFObjGen> seen{page.getObjGen()};
  for (QPDFObjectHandle node = page.getKey("/Parent"); node.isDictionary();
       node = node.getKey("/Parent")) {
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    chain.push_back(node);
  }
  std::map<std::string, QPDFObjectHandle> inherited;
  for (auto node = chain.rbegin(); node != chain.rend(); ++node)
    inherited = Given(*node, inherited);
  return inherited;
}

bool IsPage(QPDFObjectHandle object) {
  return object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Page");
}

// Returns the pages of the page tree in its order, as a viewer walks it:
// each node and each page once, however the tree loops back on itself or
// names a node twice. Each page gets what it inherits from the nodes above
// it.
std::vector<QPDFObjectHandle> PagesOfTree(QPDF& pdf) {
  using Inheritance = std::shared_ptr<const std::map<std::string, QPDFObjectHandle>>;
  std::vector<QPDFObjectHandle> pages;
  std::set<QPDFObjGen> seen;
  struct Step {
    QPDFObjectHandle node;
    Inheritance inherited;  // shared by the kids of a node
  };
  // Walked by hand, so that no tree is too deep for it.
  std::vector<Step> toWalk{{pdf.getRoot().getKey("/Pages"),
                            std::make_shared<const std::map<std::string, QPDFObjectHandle>>()}};
  while (!toWalk.empty()) {
    Step step = std::move(toWalk.back());
    toWalk.pop_back();
    QPDFObjectHandle node = step.node;
    if (!node.isDictionary()) continue;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) continue;
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (IsPage(node) || !kids.isArray()) {
      Inherit(node, *step.inherited);
      pages.push_back(node.isIndirect() ? node : pdf.makeIndirectObject(node));
      continue;
    }
    auto given = std::make_shared<const std::map<std::string, QPDFObjectHandle>>(
        Given(node, *step.inherited));
    for (int i = kids.getArrayNItems() - 1; i >= 0; --i) {
      toWalk.push_back({kids.getArrayItem(i), given});
    }
  }
  return pages;
}

// Returns every object of the file that says it is a page, in the order
// they stand in the file, each with what it inherits from the nodes above
// it where its /Parent still leads to them.
std::vector<QPDFObjectHandle> PagesInFileOrder(QPDF& pdf) {
  std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
  // Where each object stands: an object in an object stream, where its
  // stream stands, after the objects before it there.
  auto where = [&](const QPDFXRefEntry& entry) {
    if (entry.getType() == 1) return std::make_pair(entry.getOffset(), 0);
    auto stream = table.find(QPDFObjGen(entry.getObjStreamNumber(), 0));
    qpdf_offset_t offset = stream == table.end() ? 0 : stream->second.getOffset();
    return std::make_pair(offset, entry.getObjStreamIndex() + 1);
  };
  std::vector<std::tuple<std::pair<qpdf_offset_t, int>, QPDFObjectHandle>> found;
  for (const auto& [og, entry] : table) {
    if (entry.getType() != 1 && entry.getType() != 2) continue;
    QPDFObjectHandle object = pdf.getObjectByObjGen(og);
    if (IsPage(object)) found.emplace_back(where(entry), object);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  std::vector<QPDFObjectHandle> pages;
  for (const auto& [at, page] : found) {
    Inherit(page, AboveThePage(page));
    pages.push_back(page);
  }
  return pages;
}

// Makes `node` the page tree of the document, holding `pages` in order.
void PlantTree(QPDF& pdf, QPDFObjectHandle node, const std::vector<QPDFObjectHandle>& pages) {
  QPDFObjectHandle kids = QPDFObjectHandle::newArray();
  for (QPDFObjectHandle page : pages) {
    page.replaceKey("/Parent", node);
    kids.appendItem(page);
  }
  node.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
  node.replaceKey("/Kids", kids);
  node.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
  node.removeKey("/Parent");
  pdf.getRoot().replaceKey("/Pages", node);
  pdf.updateAllPagesCache();
}

// Returns the pages of the document's page tree; none when it has none or
// cannot be walked.
std::vector<QPDFPageObjectHelper> TreePages(QPDF& pdf) {
  try {
    pdf.updateAllPagesCache();
    return QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception&) {
    return {};
  }
}

// Opens a file read with a catalog of its own (WithCatalogOfItsOwn): its
// own catalog where one stands whose page tree has pages, the last of them
// as a viewer takes it; else every object that says it is a page, in the
// order they stand in the file. Returns how its pages were found, for the
// note.
enum class Found { kItsCatalog, kPageByPage, kNone };

Found FindPages(QPDF& pdf, const OwnCatalog& own) {
  QPDFObjectHandle ours = pdf.getObjectByObjGen(own.catalog);
  std::vector<QPDFObjectHandle> catalogs;
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (object.getObjGen() != own.catalog && object.isDictionary() &&
        object.getKey("/Type").isNameAndEquals("/Catalog")) {
      catalogs.push_back(object);
    }
  }
  for (auto catalog = catalogs.rbegin(); catalog != catalogs.rend(); ++catalog) {
    pdf.getTrailer().replaceKey("/Root", *catalog);
    if (!TreePages(pdf).empty()) return Found::kItsCatalog;
  }
  pdf.getTrailer().replaceKey("/Root", ours);
  std::vector<QPDFObjectHandle> pages = PagesInFileOrder(pdf);
  if (pages.empty()) return Found::kNone;
  PlantTree(pdf, pdf.getObjectByObjGen(own.pages), pages);
  return Found::kPageByPage;
}

// ---------------------------------------------------------------------------
// The lock

// Returns true when a file written with the document's lock reads back: a
// stream written with it decodes as it was written. A lock whose dictionary
// gives a key length that its method does not use opens for a reader,
// which takes the length its method uses; but the library writes with the
// length given, and no reader could decode what it wrote.
bool LockReadsBack(QPDF& pdf) {
  static const std::string kDrawing = "0 g 0 0 1 1 re f";
  try {
    QPDF probe;
    probe.emptyPDF();
    probe.getRoot().replaceKey("/Probe", probe.newStream(kDrawing));
    QPDFWriter writer(probe);
    writer.setOutputMemory();
    writer.copyEncryptionParameters(pdf);
    writer.write();
    std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    QPDF back;
    back.setSuppressWarnings(true);
    back.processMemoryFile("lock", reinterpret_cast<const char*>(written->getBuffer()),
                           written->getSize());
    std::shared_ptr<Buffer> read = back.getRoot().getKey("/Probe").getStreamData();
    return std::string(reinterpret_cast<const char*>(read->getBuffer()), read->getSize()) ==
           kDrawing;
  } catch (const std::exception&) {
    return false;
  }
}

// Makes sure that a booklet that keeps the score's lock reads as the score
// reads: where the lock's dictionary gives a key length that its method
// does not use, it is given the length that the score was read with. Throws
// CommandError, saying that the lock is damaged, when no booklet with it
// would read.
void KeepTheLock(QPDF& pdf, const std::string& name) {
  PrepareTrailer(pdf);
  if (LockReadsBack(pdf)) return;
  QPDFObjectHandle lock = pdf.getTrailer().getKey("/Encrypt");
  std::string key = pdf.getEncryptionKey();
  if (lock.isDictionary() && !key.empty()) {
    QPDFObjectHandle length = lock.getKey("/Length");
    lock.replaceKey("/Length",
                    QPDFObjectHandle::newInteger(8 * static_cast<long long>(key.size())));
    if (LockReadsBack(pdf)) return;
    lock.replaceKey("/Length", length);
  }
  throw CommandError(name +
                     " is locked against changes, and its lock is damaged: a booklet that keeps "
                     "the lock could not be read. Open it in a PDF viewer, print it to a new PDF, "
                     "and name that one");
}

// ---------------------------------------------------------------------------
// Object numbers

// The largest object number that a score may have as it is read: the
// library numbers no object past the largest int, and the booklet adds
// some for each page. A file's numbers so high stand far apart (no file
// holds a billion objects), and are numbered anew.
constexpr int kLargestObjectNumber = std::numeric_limits<int>::max() / 2;

// Numbers the score's objects anew, in a document of their own, when its
// numbers leave no room for the booklet's: the score written to memory as it
// is (its streams untouched, its lock kept) and read again.
void NumberAnew(ReadScore& read, const std::string& name) {
  if (read.pdf->getObjectCount() <= static_cast<size_t>(kLargestObjectNumber)) return;
  PrepareTrailer(*read.pdf);
  bool hadId = read.pdf->getTrailer().hasKey("/ID");
  QPDFWriter writer(*read.pdf);
  writer.setOutputMemory();
  // Streams pass as they are; and the writer then needs no pages.
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
  std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
  auto bytes = std::make_unique<std::string>(reinterpret_cast<const char*>(written->getBuffer()),
                                             written->getSize());
  written.reset();
  auto pdf = std::make_unique<QPDF>();
  Process(*pdf, name, bytes.get());
  // A score without an ID gives a booklet whose ID is new through and
  // through, as the library makes it when the booklet is written.
  if (!hadId && !pdf->isEncrypted()) pdf->getTrailer().removeKey("/ID");
  read.pdf = std::move(pdf);
  read.bytes = std::move(bytes);
}

// ---------------------------------------------------------------------------
// Reading

// Returns true when what the library says is that the file's lock is of a
// kind it does not know: no page can be decrypted, here or in a viewer.
bool UnknownLock(const QPDFExc& e) {
  return e.getMessageDetail().find("Unsupported /R or /V in encryption") != std::string::npos;
}

// How a file that the library could not open as it is was opened.
enum class Completion { kNone, kTrailer, kOwnCatalog };

// Opens the score into `read`. Refuses a file that is no PDF, that needs a
// password, or that the library cannot open even completed.
Completion Open(const PdfSource& score, ReadScore& read, OwnCatalog* own, std::string* detail) {
  CheckScoreFile(score);
  std::optional<size_t> header = HeaderOffset(score);
  read.pdf = std::make_unique<QPDF>();
  Completion completion = Completion::kNone;
  try {
    Process(*read.pdf, score.name, score.bytes);
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) throw;
    if (UnknownLock(e)) {
      throw CommandError(score.name +
                         " is locked in a way that cannot be opened here: open it in a PDF "
                         "viewer, print it to a new PDF, and name that one");
    }
    if (!header) throw CommandError(score.name + " is not a PDF file: name the score's PDF");
    *detail = LibraryDetail(e);
    std::string bytes = ReadAll(score);
    // A file cut short, whose catalog stands: a trailer that names it.
    auto completed = std::make_unique<std::string>(WithTrailer(bytes));
    completion = Completion::kTrailer;
    bool opened = false;
    if (!completed->empty()) {
      read.pdf = std::make_unique<QPDF>();
      try {
        Process(*read.pdf, score.name, completed.get());
        opened = true;
      } catch (const QPDFExc&) {
      }
    }
    if (!opened) {
      // The document that read the bytes goes before them.
      read.pdf.reset();
      completed = std::make_unique<std::string>(WithCatalogOfItsOwn(std::move(bytes), own));
      completion = Completion::kOwnCatalog;
      read.pdf = std::make_unique<QPDF>();
      try {
        Process(*read.pdf, score.name, completed.get());
      } catch (const QPDFExc&) {
        throw CommandError(NoPages(score.name, *detail));
      }
    }
    read.bytes = std::move(completed);
  }
  if (header && *header > 0) {
    read.notes.push_back(score.name + " has " + std::to_string(*header) +
                         " bytes of something else before its PDF header: they are left out");
  }
  if (read.pdf->isEncrypted() && !read.pdf->allowPrintLowRes()) {
    throw CommandError(score.name +
                       " does not allow printing: ask its publisher for a copy that does");
  }
  return completion;
}

// Returns the pages of the score's page tree, each once, in the tree's
// order. Refuses a score in which none can be found, or that has none.
std::vector<QPDFPageObjectHelper> ReadPages(QPDF& pdf, const std::string& name, std::string* loop) {
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception& e) {
    // A tree that the library cannot walk (one that loops back on itself),
    // walked as a viewer walks it.
    std::vector<QPDFObjectHandle> found;
    try {
      found = PagesOfTree(pdf);
    } catch (const std::exception&) {
    }
    if (found.empty()) throw CommandError(NoPages(name, LibraryDetail(e)));
    PlantTree(pdf, pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()), found);
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
    *loop = LibraryDetail(e);
  }
  if (pages.empty() && pdf.anyWarnings()) {
    throw CommandError(NoPages(name, InOurWords(FirstWarning(pdf))));
  }
  if (pages.empty()) throw CommandError(name + " has no pages: name a score that has some");
  return pages;
}

}  // namespace

ReadScore ReadScoreFile(const PdfSource& score) {
  ReadScore read;
  const std::string& name = score.name;
  OwnCatalog own;
  std::string detail;
  Completion completion = Open(score, read, &own, &detail);
  std::string repaired;
  if (completion == Completion::kOwnCatalog) {
    Found found = FindPages(*read.pdf, own);
    if (found == Found::kNone) throw CommandError(NoPages(name, detail));
    read.pdf->getWarnings();
    if (found == Found::kItsCatalog) {
      repaired = detail;
    } else {
      read.notes.push_back(name + " is damaged: " + InOurWords(detail) +
                           ", and its pages were found one by one, in the order they stand in "
                           "the file, as a PDF viewer finds them: look at the booklet before "
                           "you print many copies");
      read.damaged = true;
    }
  }
  if (read.pdf->isEncrypted()) KeepTheLock(*read.pdf, name);
  if (repaired.empty()) repaired = FirstWarning(*read.pdf);
  NumberAnew(read, name);
  std::string loop;
  read.pages = ReadPages(*read.pdf, name, &loop);
  if (!loop.empty()) {
    // The loop is what the user needs to know of: the booklet's pages.
    read.pdf->getWarnings();
    repaired = loop;
  }
  if (repaired.empty()) repaired = FirstWarning(*read.pdf);
  if (!repaired.empty() && !read.damaged) {
    read.notes.push_back(RepairNote(name, repaired));
    read.damaged = true;
  }
  return read;
}

std::string LateDamageNote(QPDF& pdf, const std::string& name) {
  std::string repaired = FirstWarning(pdf);
  return repaired.empty() ? "" : RepairNote(name, repaired);
}

std::string CutContentNote(const std::string& name, const std::vector<int>& pages) {
  constexpr size_t kNamed = 5;
  std::string list;
  for (size_t i = 0; i < pages.size() && i < kNamed; ++i) {
    list += (i == 0 ? "" : ", ") + std::to_string(pages[i]);
  }
  if (pages.size() > kNamed) list += " and " + std::to_string(pages.size() - kNamed) + " more";
  return name + " is damaged: the content of " + (pages.size() == 1 ? "page " : "pages ") + list +
         " cannot be read to its end, and what could be read is drawn, as a PDF viewer draws "
         "it: look at the booklet before you print many copies";
}
