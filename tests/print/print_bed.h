// What the print tests share: the program's one scheduler, its queues, and
// the command's printing verbs run as a user runs them, against it.
//
// The scheduler starts with the first test that asks for it and stops when
// the program ends. The program's environment points every CUPS client
// (the command's libcups among them) at it, and keeps the machine's client
// configuration, the user's lpoptions and the user's profiles out of reach.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "print.h"
#include "scheduler.h"
#include "test_folder.h"

namespace print_bed {

namespace fs = std::filesystem;

// The queues of the program's scheduler. Each has defaults that would spoil
// a booklet if the command let them stand: fitting and scaling the pages,
// two to a side, copies of each sheet, holding the job, the long edge.
constexpr char kBothSides[] = "both-sides";
constexpr char kOneSide[] = "one-side";
inline const std::vector<std::string> kSpoilingDefaults = {
    "print-scaling-default=fill",  "fit-to-page-default=true",
    "number-up-default=2",         "multiple-document-handling-default=single-document",
    "sides-default=two-sided-long-edge", "media-default=na_letter_8.5x11in"};

inline test_cups::Scheduler& TheScheduler() {
  static std::unique_ptr<test_cups::Scheduler> scheduler = [] {
    fs::path folder = fs::path(PDF_TEST_WORK_DIR) / ("scheduler-" + std::to_string(getpid()));
    auto started = std::make_unique<test_cups::Scheduler>(folder);
    started->AddQueue(kBothSides, test_cups::Model::BothSides, kSpoilingDefaults);
    started->AddQueue(kOneSide, test_cups::Model::OneSide, kSpoilingDefaults);
    started->Run("lpadmin", std::string("-d ") + kBothSides);
    setenv("CUPS_SERVER", started->Server().c_str(), 1);
    // No client.conf, lpoptions or default printer of the machine's or the
    // user's: the scheduler's default is the one.
    fs::create_directories(folder / "home");
    setenv("CUPS_SERVERROOT", (folder / "client").c_str(), 1);
    setenv("HOME", (folder / "home").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    return started;
  }();
  return *scheduler;
}

// The folder of the current test, made anew, and the profiles' folder in it.
inline fs::path FreshFolder() {
  TheScheduler();
  fs::path folder = TestFolder();
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  return folder;
}

// A stream of the user's typing: each line given, and before each line is
// read, `before` is called with its index (to stop the scheduler, or press
// Ctrl-C, while the command waits for that line).
class Typing : public std::streambuf {
 public:
  Typing(std::vector<std::string> lines, std::function<void(size_t)> before = {})
      : lines_(std::move(lines)), before_(std::move(before)) {}
  size_t LinesRead() const { return next_; }

 protected:
  int_type underflow() override {
    if (next_ == lines_.size()) return traits_type::eof();
    if (before_) before_(next_);
    current_ = lines_[next_++] + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
  }

 private:
  std::vector<std::string> lines_;
  std::function<void(size_t)> before_;
  size_t next_ = 0;
  std::string current_;
};

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a verb as a fresh process would meet libcups: in a thread of its own,
// whose libcups reads CUPS_SERVER anew.
inline Ran RunVerb(int (*verb)(const std::vector<std::string>&, std::istream&, std::ostream&,
                               std::ostream&),
                   const std::vector<std::string>& args, std::streambuf* typing = nullptr) {
  Ran ran;
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream nothing;
  std::istream in(typing != nullptr ? typing : nothing.rdbuf());
  std::thread([&] { ran.status = verb(args, in, out, err); }).join();
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

inline Ran Print(const std::vector<std::string>& args, std::streambuf* typing = nullptr) {
  return RunVerb(RunPrint, args, typing);
}

inline Ran Trial(const std::vector<std::string>& args, std::streambuf* typing = nullptr) {
  return RunVerb(RunTrialOnPrinter, args, typing);
}

// The ids of the queue's jobs, to tell which are new.
inline size_t JobCount(const std::string& queue) { return TheScheduler().Jobs(queue).size(); }

// The jobs the queue received after the first `before`.
inline std::vector<test_cups::Job> JobsSince(const std::string& queue, size_t before) {
  std::vector<test_cups::Job> jobs = TheScheduler().Jobs(queue);
  jobs.erase(jobs.begin(), jobs.begin() + static_cast<long>(std::min(before, jobs.size())));
  return jobs;
}

}  // namespace print_bed
