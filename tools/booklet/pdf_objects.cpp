#include "pdf_objects.h"

#include <qpdf/Constants.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

#include "whole_file.h"

namespace {

// The decimals of a number in a PDF file: a millionth of a point is far
// below what any printer or viewer resolves.
constexpr int kDecimals = 6;

constexpr char kSaveAgain[] =
    "open it in a PDF viewer, print or save it as a new PDF, and name that one";

std::string Damaged(const std::string& name, const std::string& detail) {
  return name + " is damaged" + (detail.empty() ? "" : " (" + detail + ")") + ": " + kSaveAgain;
}

void Configure(QPDF& pdf, QPDFWriter& writer) {
  // A score locked against changes keeps its lock in its booklet. The
  // encryption's key is made before anything is written, so the ID cannot
  // be the digest of what is written, and the bytes differ from run to run.
  bool locked = pdf.isEncrypted();
  writer.setPreserveEncryption(locked);
  writer.setDeterministicID(!locked);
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

void WritePdf(QPDF& pdf, const PdfTarget& target) {
  // The writer gives the trailer its /Size only where it finds one; a file
  // repaired without a trailer of its own would be written without it.
  QPDFObjectHandle trailer = pdf.getTrailer();
  if (trailer.isDictionary() && !trailer.hasKey("/Size")) {
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(0));
  }
  // The writer keeps the first part of the file's ID, and cannot read one
  // that damage made something else than two strings: it makes a new one.
  QPDFObjectHandle id = trailer.isDictionary() ? trailer.getKey("/ID") : trailer;
  if (id.isInitialized() && !id.isNull() &&
      !(id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString() &&
        id.getArrayItem(1).isString())) {
    trailer.removeKey("/ID");
  }
  if (target.bytes != nullptr) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    Configure(pdf, writer);
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    target.bytes->assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    return;
  }
  WholeFile file(target.path);
  try {
    QPDFWriter writer(pdf);
    writer.setOutputFile(target.path.c_str(), file.file(), false);
    Configure(pdf, writer);
    writer.write();
  } catch (...) {
    // A disk that is full, or a file that may grow no larger, fails the
    // library's write: that is the target's fault, not the document's.
    int error = errno != 0 ? errno : EIO;
    if (file.Failed()) throw PdfError(file.CannotWrite(error));
    throw;
  }
  file.Commit();
}

std::string Printable(std::string said) {
  for (char& c : said) {
    if (c < ' ' || c > '~') c = '?';
  }
  return said;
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
  } catch (const PdfError&) {
    throw;
  } catch (const QPDFExc& e) {
    if (role == PdfRole::kRead && e.getErrorCode() == qpdf_e_password) {
      throw PdfError(name +
                     " is protected by a password: open it with the password in a PDF viewer, "
                     "print it to a new PDF, and name that one");
    }
    if (role == PdfRole::kRead) throw PdfError(Damaged(name, LibraryDetail(e)));
    throw PdfError("cannot write " + name + " (" + LibraryDetail(e) + ")");
  } catch (const std::bad_alloc&) {
    throw PdfError("not enough memory for " + name + ": close other programs and try again");
  } catch (const std::exception& e) {
    if (role == PdfRole::kRead) throw PdfError(Damaged(name, LibraryDetail(e)));
    throw PdfError("cannot write " + name + " (" + LibraryDetail(e) + ")");
  }
}
