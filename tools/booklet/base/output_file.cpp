#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/error.h"

namespace {

namespace fs = std::filesystem;

// A temporary name that another run, in this folder at the same moment,
// has taken is tried again with the next number, this many times.
constexpr int kMostAttempts = 100;

// As the system's own limit on a chain of links (SYMLOOP_MAX is at least 8;
// Linux follows 40).
constexpr int kMostLinks = 40;

std::string Folder(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// Returns the file that `name` stands for: the name itself, or, for a
// symbolic link, the file at the end of its chain of links (which need not
// be there yet).
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int link = 0; link < kMostLinks; ++link) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::vector<char> target(static_cast<size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      throw CommandError("cannot write " + name + ": the link " + path +
                         " cannot be read: " + std::strerror(errno));
    }
    fs::path pointsTo(std::string(target.data(), static_cast<size_t>(length)));
    path =
        pointsTo.is_absolute() ? pointsTo.string() : (fs::path(Folder(path)) / pointsTo).string();
  }
  throw CommandError("cannot write " + name +
                     ": its symbolic links go round in a loop, or are too many: name the file "
                     "itself");
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// What the target is, before anything is written to it.
enum class Kind { kNew, kRegular, kInPlace };

// Returns what the target is; throws for a folder and for a name in a
// folder that does not exist.
Kind Examine(const std::string& name, const std::string& target, struct stat* status) {
  if (stat(target.c_str(), status) != 0) {
    if (errno != ENOENT) {
      throw CommandError("cannot write " + name + ": " + std::strerror(errno) +
                         ": name a file in a folder that exists and that you can write to");
    }
    if (!IsFolder(Folder(target))) {
      throw CommandError("cannot write " + name + ": the folder " + Folder(target) +
                         " does not exist: name a file in a folder that exists");
    }
    return Kind::kNew;
  }
  if (S_ISDIR(status->st_mode)) {
    throw CommandError("cannot write " + name + ": it is a folder: name a file in it");
  }
  return S_ISREG(status->st_mode) ? Kind::kRegular : Kind::kInPlace;
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename is on its way to the disk; a folder that cannot be synced
  // (some file systems refuse) still holds the whole file.
  fsync(fd);
  close(fd);
}

}  // namespace

void CheckOutputName(const std::string& name) {
  if (name == OutputFile::kStandardOutput) return;
  struct stat status;
  Examine(name, FollowLinks(name), &status);
}

OutputFile::OutputFile(const std::string& name) : name_(name) {
  if (name == kStandardOutput) {
    if (isatty(STDOUT_FILENO)) {
      throw CommandError(
          "-o -: standard output is a terminal: send it to a file or a program "
          "(booklet ... -o - > out.pdf, or | lp), or name a file with -o");
    }
    standardOutput_ = true;
    stream_ = stdout;
    name_ = "standard output";
    return;
  }
  target_ = FollowLinks(name);
  struct stat status;
  Kind kind = Examine(name, target_, &status);
  if (kind == Kind::kInPlace) {
    int fd = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
      int error = errno;
      if (fd >= 0) close(fd);
      throw CommandError(CannotWrite(error));
    }
    return;
  }
  std::string folder = Folder(target_);
  std::string file = fs::path(target_).filename().string();
  for (int attempt = 0; stream_ == nullptr; ++attempt) {
    temporary_ = (fs::path(folder) / ("." + file + ".part-" + std::to_string(getpid()) + "-" +
                                      std::to_string(attempt)))
                     .string();
    // A new file gets the mode that any new file gets, through the user's
    // umask; a file written anew keeps its own.
    mode_t mode = kind == Kind::kRegular ? (status.st_mode & 07777) : 0666;
    int fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST && attempt < kMostAttempts) continue;
    if (fd < 0) {
      int error = errno;
      temporary_.clear();
      throw CommandError(CannotWrite(error));
    }
    if (kind == Kind::kRegular) fchmod(fd, status.st_mode & 07777);
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
      int error = errno;
      close(fd);
      unlink(temporary_.c_str());
      temporary_.clear();
      throw CommandError(CannotWrite(error));
    }
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr && !standardOutput_) fclose(stream_);
  if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

bool OutputFile::Failed() const { return stream_ != nullptr && ferror(stream_) != 0; }

std::string OutputFile::CannotWrite(int error) const {
  bool full = error == ENOSPC || error == EFBIG || error == EDQUOT;
  return "cannot write " + name_ + ": " + std::strerror(error) +
         (full              ? ": make room for it, or name a file on another disk"
          : standardOutput_ ? ""
                            : ": name a file in a folder that exists and that you can write to");
}

void OutputFile::Commit() {
  int error = 0;
  if (fflush(stream_) != 0 || ferror(stream_) != 0) error = errno != 0 ? errno : EIO;
  if (standardOutput_) {
    stream_ = nullptr;
    if (error != 0) throw CommandError(CannotWrite(error));
    committed_ = true;
    return;
  }
  if (error == 0 && !temporary_.empty() && fsync(fileno(stream_)) != 0) error = errno;
  if (fclose(stream_) != 0 && error == 0) error = errno;
  stream_ = nullptr;
  if (error != 0) throw CommandError(CannotWrite(error));
  if (!temporary_.empty()) {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) throw CommandError(CannotWrite(errno));
    SyncFolder(Folder(target_));
  }
  committed_ = true;
}

void WriteWholeFile(const std::string& name, const std::string& bytes) {
  OutputFile file(name);
  if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    throw CommandError(file.CannotWrite(errno != 0 ? errno : EIO));
  }
  file.Commit();
}
