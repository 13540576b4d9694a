#include "whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pdf_file.h"

namespace {

// A temporary name that another run, in this folder at the same moment,
// has taken is tried again with the next number, this many times.
constexpr int kMostAttempts = 100;

}  // namespace

WholeFile::WholeFile(const std::string& path) : path_(path) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(path).parent_path();
  std::string name = fs::path(path).filename().string();
  for (int attempt = 0; file_ == nullptr; ++attempt) {
    temporary_ = (folder / ("." + name + ".part-" + std::to_string(getpid()) + "-" +
                            std::to_string(attempt)))
                     .string();
    // The mode as any new file gets it, through the user's umask. Open for
    // reading too: the end of a written PDF is read back to find its ID.
    int fd = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && attempt < kMostAttempts) continue;
    if (fd < 0) throw PdfError(CannotWrite(errno));
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
      int error = errno;
      close(fd);
      unlink(temporary_.c_str());
      throw PdfError(CannotWrite(error));
    }
  }
}

WholeFile::~WholeFile() {
  if (file_ != nullptr) fclose(file_);
  if (!committed_) unlink(temporary_.c_str());
}

bool WholeFile::Failed() const { return file_ != nullptr && ferror(file_) != 0; }

std::string WholeFile::CannotWrite(int error) const {
  bool full = error == ENOSPC || error == EFBIG || error == EDQUOT;
  return "cannot write " + path_ + ": " + std::strerror(error) +
         (full ? ": make room for it, or name a file on another disk"
               : ": name a file in a folder that exists and that you can write to");
}

void WholeFile::Commit() {
  int error = 0;
  if (fflush(file_) != 0 || ferror(file_) != 0) error = errno != 0 ? errno : EIO;
  if (fclose(file_) != 0 && error == 0) error = errno;
  file_ = nullptr;
  if (error != 0) throw PdfError(CannotWrite(error));
  if (rename(temporary_.c_str(), path_.c_str()) != 0) throw PdfError(CannotWrite(errno));
  committed_ = true;
}
