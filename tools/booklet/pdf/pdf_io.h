// Where a PDF comes from and where it goes: a file or bytes in memory. What
// the score's reader (pdf_file.h) and the writer (pdf_objects.h) share.
//
// Included by the files compiled as C++17 (libqpdf's headers).
#pragma once

#include <string>

// A PDF to read: the file `name`, or the bytes in `bytes` when they are
// given (named `name` in messages).
struct PdfSource {
  std::string name;
  const std::string* bytes = nullptr;
};

// Where to write a PDF: the file `path`, written as OutputFile writes it
// (base/output_file.h: whole or not at all, "-" for standard output), or
// `bytes` when they are given.
struct PdfTarget {
  std::string path;
  std::string* bytes = nullptr;
  // The ID a digest of the bytes written, so that the same score and
  // options give the same bytes; else a new ID each time, as the library
  // gives any file it writes.
  bool deterministicId = false;
};

// Returns true when the booklet's ID is to be the digest of its bytes:
// when `asked` (--deterministic-id), or when SOURCE_DATE_EPOCH is set, as
// reproducible builds set it.
bool DeterministicIdWanted(bool asked);
