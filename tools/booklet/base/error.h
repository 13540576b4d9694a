// The one error of the `booklet` command: what went wrong, in the command's
// own words, and the exit status that the command ends with. It is thrown
// where the fault is found and caught once, by the command's dispatcher,
// which prints "booklet VERB: MESSAGE" (and the verb's usage, for arguments
// that the verb cannot take) and exits with the status.
#pragma once

#include <stdexcept>
#include <string>

// The exit statuses that every verb ends with.
inline constexpr int kExitDone = 0;
// The answer is no: the plug-in refuses the sequence, a printer's trial
// found nothing that prints right.
inline constexpr int kExitNo = 1;
// The command could not do its job: bad arguments, a file that cannot be
// read or written, a printer or a job that failed, a stop by the user.
inline constexpr int kExitFailed = 2;

class CommandError : public std::runtime_error {
 public:
  // What went wrong and what to do, without the command's name: "cannot
  // write out.pdf: ...".
  explicit CommandError(const std::string& message, int status = kExitFailed)
      : std::runtime_error(message), status_(status) {}

  // An argument that the verb cannot take: the message names it, and the
  // verb's usage follows it.
  static CommandError BadArguments(const std::string& message) {
    CommandError error(message);
    error.usage_ = true;
    return error;
  }

  int Status() const { return status_; }
  bool ShowsUsage() const { return usage_; }

 private:
  int status_;
  bool usage_ = false;
};
