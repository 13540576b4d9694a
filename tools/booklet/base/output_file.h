// Writing a file that the user named: the one way the command writes one.
//
// What the name is decides how it is written:
// - "-": standard output, written as it goes;
// - a regular file, or a name that is not there yet: a temporary file in
//   the same folder, flushed, synced and renamed over the name when it is
//   complete, so that the name holds the old file or the new one, never a
//   torn one; on any failure the temporary file is removed and the old
//   file stays;
// - a symbolic link: the same, for the file it points to (through every
//   link of a chain); the link stays a link;
// - a character device, a FIFO, a socket or any other file that is not
//   regular: written in place, never replaced (/dev/null stays a device);
//   a failure there is reported, and nothing else is touched;
// - a folder, or a name in a folder that does not exist: refused by the
//   constructor, before any work.
//
// Plain POSIX.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
 public:
  // Standard output's name.
  static constexpr char kStandardOutput[] = "-";

  // Checks the name and makes ready to write it. Throws CommandError
  // (base/error.h), naming the file and saying what to do, for a folder, a
  // name in a folder that does not exist, and a file that cannot be
  // opened or made.
  explicit OutputFile(const std::string& name);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();

  // The stream to write the file's bytes to, until Commit.
  FILE* Stream() const { return stream_; }

  // Returns true when a write to Stream() has failed: the disk is full, the
  // file may be no larger, the reader went away.
  bool Failed() const;

  // Returns the message for a file that cannot be written for `error` (an
  // errno value), naming the file and saying what to do.
  std::string CannotWrite(int error) const;

  // Completes the file: flushed, synced, and given its name. Throws
  // CommandError when any write failed; the name then holds what it held.
  void Commit();

  // True when the file is standard output, so that what the command says
  // about it goes to standard error.
  bool IsStandardOutput() const { return standardOutput_; }

 private:
  std::string name_;       // as the user gave it, for messages
  std::string target_;     // the file written: the name, or what its links point to
  std::string temporary_;  // empty when written in place
  FILE* stream_ = nullptr;
  bool standardOutput_ = false;
  bool committed_ = false;
};

// Writes `bytes` to the file `name` as OutputFile does. Throws
// CommandError.
void WriteWholeFile(const std::string& name, const std::string& bytes);

// Checks, before any work, that `name` can be written as OutputFile writes
// it: throws CommandError for a folder or a name in a folder that does not
// exist. Opens nothing.
void CheckOutputName(const std::string& name);
