#include "pdf/pdf_objects.h"

#include <fcntl.h>
#include <qpdf/Constants.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

#include "base/output_file.h"
#include "base/words.h"

namespace {

// The decimals of a number in a PDF file: a millionth of a point is far
// below what any printer or viewer resolves.
constexpr int kDecimals = 6;

std::string Damaged(const std::string& name, const std::string& detail) {
  return name + " is damaged" + (detail.empty() ? "" : " (" + detail + ")") + ": " + kSaveAgain;
}

// Passes what the writer writes on to memory.
class Output : public Pipeline {
 public:
  explicit Output(std::string* bytes) : Pipeline("booklet", nullptr), bytes_(bytes) {}

  void write(const unsigned char* data, size_t size) override {
    bytes_->append(reinterpret_cast<const char*>(data), size);
  }
  void finish() override {}

 private:
  std::string* bytes_;
};

// Has the system start writing what is written of a regular file to its
// disk as the writer goes on, each hundredth of the way, without waiting:
// the file is synced before it takes its name, and the sync then waits for
// little more than the last of it.
void StartWritingBack(QPDFWriter& writer, FILE* file) {
#ifdef __linux__
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return;
  writer.registerProgressReporter(
      std::make_shared<QPDFWriter::FunctionProgressReporter>([file](int) {
        if (std::fflush(file) == 0) sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
      }));
#else
  (void)writer;
  (void)file;
#endif
}

// Writes the document to `file`, named `name`, or to `bytes`.
void Write(QPDF& pdf, const std::string& name, FILE* file, std::string* bytes,
           bool deterministicId) {
  QPDFWriter writer(pdf);
  Output output(bytes);
  // The library makes a new ID from the time and the name of the file it
  // writes, as it does for any file: two booklets written at the same
  // moment under other names get other IDs. Its file output throws only
  // where a write fails, never while it finishes.
  if (bytes != nullptr) {
    writer.setOutputPipeline(&output);
  } else {
    writer.setOutputFile(name.c_str(), file, false);
    StartWritingBack(writer, file);
  }
  // A score locked against changes keeps its lock in its booklet, and the
  // ID that the lock's key is made from: its encryption's key is made
  // before anything is written, so it cannot hang on what is written.
  bool locked = pdf.isEncrypted();
  writer.setPreserveEncryption(locked);
  // Any other booklet gets an ID as the library gives any file it writes,
  // or, asked for, one that is the digest of what is written: then the
  // same score and options give the same bytes.
  if (!locked && deterministicId) writer.setDeterministicID(true);
  writer.write();
}

}  // namespace

std::string PdfNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // The longest double in fixed point: 309 digits, a sign, the point and
  // the decimals.
  char text[320];
  auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kDecimals);
  if (error != std::errc()) return "0";
  std::string number(text, end);
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

QPDFObjectHandle PdfReal(double value) { return QPDFObjectHandle::newReal(PdfNumber(value)); }

QPDFObjectHandle RectangleArray(const Box& box) {
  return QPDFObjectHandle::newArray(
      {PdfReal(box.left), PdfReal(box.bottom), PdfReal(box.right), PdfReal(box.top)});
}

void PrepareTrailer(QPDF& pdf) {
  // The writer gives the trailer its /Size only where it finds one; a file
  // repaired without a trailer of its own would be written without it.
  QPDFObjectHandle trailer = pdf.getTrailer();
  if (!trailer.isDictionary()) return;
  if (!trailer.hasKey("/Size")) trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(0));
  QPDFObjectHandle id = trailer.getKey("/ID");
  bool firstOfTwo = id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString();
  if (pdf.isEncrypted()) {
    // The lock's key was made from the first string, or from nothing when
    // a reader found none: the writer makes the booklet's key from the
    // same.
    if (!firstOfTwo || !id.getArrayItem(1).isString()) {
      std::string first = firstOfTwo ? id.getArrayItem(0).getStringValue() : "";
      trailer.replaceKey("/ID", QPDFObjectHandle::newArray({QPDFObjectHandle::newString(first),
                                                            QPDFObjectHandle::newString(first)}));
    }
    return;
  }
  // The writer keeps the first part of the file's ID, and cannot read one
  // that damage made something else than two strings: it makes a new one.
  if (!id.isNull() && !(firstOfTwo && id.getArrayItem(1).isString())) trailer.removeKey("/ID");
}

void WritePdf(QPDF& pdf, const PdfTarget& target) {
  PrepareTrailer(pdf);
  if (target.bytes != nullptr) {
    target.bytes->clear();
    Write(pdf, target.path, nullptr, target.bytes, target.deterministicId);
    return;
  }
  OutputFile file(target.path);
  try {
    Write(pdf, target.path, file.Stream(), nullptr, target.deterministicId);
  } catch (...) {
    // A disk that is full, or a file that may grow no larger, fails the
    // library's write: that is the target's fault, not the document's.
    int error = errno != 0 ? errno : EIO;
    if (file.Failed()) throw CommandError(file.CannotWrite(error));
    throw;
  }
  file.Commit();
}

std::string LibraryDetail(const std::exception& e) {
  if (const auto* library = dynamic_cast<const QPDFExc*>(&e)) {
    return Printable(library->getMessageDetail());
  }
  return Printable(e.what());
}

void InCommandWords(const std::string& name, PdfRole role) {
  try {
    throw;
  } catch (const CommandError&) {
    throw;
  } catch (const QPDFExc& e) {
    if (role == PdfRole::kRead && e.getErrorCode() == qpdf_e_password) {
      throw CommandError(name +
                         " is protected by a password: open it with the password in a PDF viewer, "
                         "print it to a new PDF, and name that one");
    }
    if (role == PdfRole::kRead) throw CommandError(Damaged(name, LibraryDetail(e)));
    throw CommandError("cannot write " + name + " (" + LibraryDetail(e) + ")");
  } catch (const std::bad_alloc&) {
    throw CommandError("not enough memory for " + name + ": close other programs and try again");
  } catch (const std::exception& e) {
    if (role == PdfRole::kRead) throw CommandError(Damaged(name, LibraryDetail(e)));
    throw CommandError("cannot write " + name + " (" + LibraryDetail(e) + ")");
  }
}
