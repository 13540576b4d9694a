// A file that appears whole or not at all: written under a temporary name in
// the folder where it belongs, and renamed when it is complete. Plain POSIX.
#pragma once

#include <cstdio>
#include <string>

// A file written under a temporary name in the folder of `path`, which
// takes the name `path` when Commit succeeds; removed if it does not.
// Throws PdfError (pdf_file.h), whose message names `path`, when the file
// cannot be made or completed.
class WholeFile {
 public:
  explicit WholeFile(const std::string& path);
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();

  // The stream to write the file's bytes to, until Commit.
  FILE* file() const { return file_; }

  // Returns true when a write to file() has failed: the disk is full, the
  // file may be no larger, the device broke.
  bool Failed() const;

  // Returns the message for a file that cannot be written for `error` (an
  // errno value), naming the file and saying what to do.
  std::string CannotWrite(int error) const;

  // Completes the file and gives it its name. Throws when any write failed.
  void Commit();

 private:
  std::string path_;
  std::string temporary_;
  FILE* file_ = nullptr;
  bool committed_ = false;
};
