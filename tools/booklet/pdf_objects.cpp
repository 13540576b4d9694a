#include "pdf_objects.h"

#include <qpdf/Constants.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <qpdf/Pipeline.hh>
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

// The second half of the file's ID as the library writes it when told to
// write a fixed one, in hex: the place that the digest of the booklet takes
// once it is written.
constexpr char kFixedIdHex[] = "31415926535897932384626433832795";
constexpr size_t kIdHexLength = sizeof kFixedIdHex - 1;

// The end of the file read first when looking for its ID, which is in the
// trailer after every object; a file whose cross-reference stream is larger
// is read from further back.
constexpr long kTrailerReach = 64 * 1024;

// The digest that makes a booklet's ID: the same bytes give the same ID,
// and any change to them another. Four lanes take 32 bytes at a time, each
// byte moving all the bits above it through the multiplications and
// rotations; it is several times as fast as a cryptographic digest, which
// the ID does not need (it names the file, it guards nothing).
class Digest {
 public:
  void Add(const unsigned char* data, size_t size) {
    length_ += size;
    if (pending_ > 0) {
      size_t take = std::min(size, kStripe - pending_);
      std::memcpy(stripe_ + pending_, data, take);
      pending_ += take;
      data += take;
      size -= take;
      if (pending_ < kStripe) return;
      Stripe(stripe_);
      pending_ = 0;
    }
    // The lanes in locals: written through the object, each would be
    // stored and loaded again for every stripe, as the bytes read might be
    // the lanes themselves.
    uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (; size >= kStripe; data += kStripe, size -= kStripe) {
      a = Round(a, Word(data));
      b = Round(b, Word(data + 8));
      c = Round(c, Word(data + 16));
      d = Round(d, Word(data + 24));
    }
    lanes_[0] = a;
    lanes_[1] = b;
    lanes_[2] = c;
    lanes_[3] = d;
    std::memcpy(stripe_, data, size);
    pending_ = size;
  }

  // The 16 bytes of the ID, in hex.
  std::string Hex() const {
    Digest last = *this;
    // The bytes that do not fill a stripe, padded with zeros: the length,
    // mixed in below, tells them from a stripe that ends in zeros.
    if (last.pending_ > 0) {
      std::memset(last.stripe_ + last.pending_, 0, kStripe - last.pending_);
      last.Stripe(last.stripe_);
    }
    std::string hex;
    for (uint64_t seed : {kPrime1, kPrime3}) {
      uint64_t h = seed ^ length_;
      for (uint64_t lane : last.lanes_) h = Mix((h ^ Round(0, lane)) * kPrime1 + kPrime4);
      char text[17];
      std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
      hex += text;
    }
    return hex;
  }

 private:
  static constexpr size_t kStripe = 32;
  static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
  static constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
  static constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
  static constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;

  static uint64_t Rotate(uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }
  static uint64_t Round(uint64_t lane, uint64_t word) {
    return Rotate(lane + word * kPrime2, 31) * kPrime1;
  }
  // Spreads every bit of h over all of it.
  static uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    return h ^ (h >> 32);
  }

  static uint64_t Word(const unsigned char* data) {
    uint64_t word;
    std::memcpy(&word, data, 8);
    return word;
  }
  void Stripe(const unsigned char* data) {
    for (int i = 0; i < 4; ++i) lanes_[i] = Round(lanes_[i], Word(data + 8 * i));
  }

  uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  unsigned char stripe_[kStripe] = {};
  size_t pending_ = 0;
  uint64_t length_ = 0;
};

// Passes what the writer writes on to a file or to memory, and digests it
// on the way.
class DigestingOutput : public Pipeline {
 public:
  DigestingOutput(FILE* file, std::string* bytes)
      : Pipeline("booklet", nullptr), file_(file), bytes_(bytes) {}

  void write(const unsigned char* data, size_t size) override {
    if (size == 0) return;
    digest_.Add(data, size);
    if (bytes_ != nullptr) {
      bytes_->append(reinterpret_cast<const char*>(data), size);
    } else if (std::fwrite(data, 1, size, file_) != size) {
      throw std::runtime_error(std::strerror(errno));
    }
  }
  // The writer finishes its output while it unwinds from a failed write
  // too, where nothing may be thrown: a flush that fails leaves the file's
  // error set, which the booklet's file reports.
  void finish() override {
    if (file_ != nullptr) std::fflush(file_);
  }

  const Digest& digest() const { return digest_; }

 private:
  FILE* file_;
  std::string* bytes_;
  Digest digest_;
};

constexpr char kIdKey[] = "/ID [<";
constexpr size_t kIdKeyLength = sizeof kIdKey - 1;

// Where the file's ID is in the end of the file that `tail` holds: its
// start ("/ID [<") and length (to "]"), its length 0 when it is not there.
// Its first half is the score's own, of any length, or the fixed one.
struct IdPlace {
  size_t start = 0;
  size_t length = 0;
};
IdPlace FindId(const std::string& tail) {
  const std::string second = std::string("><") + kFixedIdHex + ">]";
  size_t at = tail.rfind(second);
  if (at == std::string::npos) return {};
  size_t start = tail.rfind(kIdKey, at);
  if (start == std::string::npos) return {};
  for (size_t i = start + kIdKeyLength; i < at; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(tail[i]))) return {};
  }
  return {start, at + second.size() - start};
}

// The ID that names the booklet: its first half the score's own where the
// score has one, as the library keeps it, the digest where it has none
// (where the library wrote its fixed one in both halves).
std::string IdText(const std::string& found, const std::string& digest) {
  std::string first = found.substr(kIdKeyLength, found.size() - kIdKeyLength - kIdHexLength - 4);
  if (first == kFixedIdHex) first = digest;
  return kIdKey + first + "><" + digest + ">]";
}

// Puts the digest in the place of the fixed ID in the written bytes.
void SetId(std::string& bytes, const std::string& digest) {
  size_t reach = std::min(bytes.size(), static_cast<size_t>(kTrailerReach));
  IdPlace id = FindId(bytes.substr(bytes.size() - reach));
  if (id.length == 0) {
    reach = bytes.size();
    id = FindId(bytes);
  }
  if (id.length == 0) throw std::runtime_error("the written file has no ID");
  size_t at = id.start + bytes.size() - reach;
  bytes.replace(at, id.length, IdText(bytes.substr(at, id.length), digest));
}

// The same in a written file: its end is read, from further back until the
// ID is found, and the ID written over in place.
void SetId(FILE* file, const std::string& digest) {
  if (std::fflush(file) != 0) throw std::runtime_error(std::strerror(errno));
  int fd = fileno(file);
  off_t size = lseek(fd, 0, SEEK_END);
  if (size < 0) throw std::runtime_error(std::strerror(errno));
  for (off_t reach = kTrailerReach;; reach *= 16) {
    reach = std::min(reach, size);
    std::string tail(static_cast<size_t>(reach), '\0');
    if (pread(fd, tail.data(), tail.size(), size - reach) != reach) {
      throw std::runtime_error(std::strerror(errno != 0 ? errno : EIO));
    }
    IdPlace found = FindId(tail);
    if (found.length != 0) {
      std::string id = IdText(tail.substr(found.start, found.length), digest);
      off_t where = size - reach + static_cast<off_t>(found.start);
      if (pwrite(fd, id.data(), id.size(), where) != static_cast<ssize_t>(id.size())) {
        throw std::runtime_error(std::strerror(errno != 0 ? errno : EIO));
      }
      return;
    }
    if (reach == size) throw std::runtime_error("the written file has no ID");
  }
}

void Write(QPDF& pdf, FILE* file, std::string* bytes) {
  // A score locked against changes keeps its lock in its booklet. The
  // encryption's key is made before anything is written, so the ID cannot
  // be the digest of what is written, and the bytes differ from run to run.
  bool locked = pdf.isEncrypted();
  QPDFWriter writer(pdf);
  DigestingOutput output(file, bytes);
  writer.setOutputPipeline(&output);
  writer.setPreserveEncryption(locked);
  // Otherwise the same score and options give the same bytes: the writer
  // writes a fixed ID, and the digest of all it wrote takes its place, so
  // that a booklet of anything else is named otherwise.
  writer.setStaticID(!locked);
  writer.write();
  if (locked) return;
  if (bytes != nullptr) {
    SetId(*bytes, output.digest().Hex());
  } else {
    SetId(file, output.digest().Hex());
  }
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
    target.bytes->clear();
    Write(pdf, nullptr, target.bytes);
    return;
  }
  WholeFile file(target.path);
  try {
    Write(pdf, file.file(), nullptr);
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
