// What the print tests share: the program's one scheduler, its queues, and
// the command's printing verbs run as a user runs them, against it.
//
// The scheduler starts with the first test that asks for it and stops when
// the program ends. The program's environment points every CUPS client
// (the command's libcups among them) at it, and keeps the machine's client
// configuration, the user's lpoptions and the user's profiles out of reach.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "command/command.h"
#include "scheduler.h"
#include "test_folder.h"

namespace print_bed {

namespace fs = std::filesystem;

// The queues of the program's scheduler. Each has a default that would
// spoil a booklet if the command let it stand, for every job attribute
// that the command sets: pages fitted, filled, moved, put two to a side
// with a border, a few of them or every other one selected, turned and
// mirrored, a booklet made of the booklet, a banner sheet and a staple,
// copies of each sheet, the job held, the long edge, letter paper, the
// other output bin.
constexpr char kBothSides[] = "both-sides";
constexpr char kOneSide[] = "one-side";
struct Spoiler {
  const char* attribute;     // of the job
  const char* queueDefault;  // lpadmin's -o NAME=VALUE that spoils it
  const char* booklet;       // what every booklet's job has; nullptr: its own
};
inline const std::vector<Spoiler> kSpoilers = {
    {"sides", "sides-default=two-sided-long-edge", nullptr},
    {"media", "media-default=na_letter_8.5x11in", nullptr},
    {"page-ranges", "page-ranges-default=1-2", nullptr},
    {"page-set", "page-set-default=odd", "all"},
    {"number-up", "number-up-default=2", "1"},
    {"number-up-layout", "number-up-layout-default=btrl", "lrtb"},
    {"page-border", "page-border-default=double-thick", "none"},
    {"print-scaling", "print-scaling-default=fill", "none"},
    {"fit-to-page", "fit-to-page-default=true", "false"},
    {"fitplot", "fitplot-default=true", "false"},
    {"fill", "fill-default=true", "false"},
    {"crop-to-fit", "crop-to-fit-default=true", "false"},
    {"position", "position-default=top-left", "center"},
    {"orientation-requested", "orientation-requested-default=6", "portrait"},
    {"landscape", "landscape-default=true", "false"},
    {"mirror", "mirror-default=true", "false"},
    {"booklet", "booklet-default=on", "off"},
    {"job-sheets", "job-sheets-default=standard,none", "none"},
    // The driver's own default: the PPD's stapler.
    {"finishings", "StapleLocation=SinglePortrait", "none"},
    {"copies", "copies-default=2", nullptr},
    {"multiple-document-handling", "multiple-document-handling-default=single-document",
     "separate-documents-collated-copies"},
    {"job-hold-until", "job-hold-until-default=indefinite", "no-hold"},
    // The driver's own default bin; a job names one only where the profile
    // does.
    {"output-bin", "OutputBin=FaceUp", nullptr},
};
inline std::vector<std::string> SpoilingDefaults() {
  std::vector<std::string> defaults;
  for (const Spoiler& spoiler : kSpoilers) defaults.push_back(spoiler.queueDefault);
  return defaults;
}

// The longest a test program of these may run, all its tests in one go.
constexpr unsigned kMostSeconds = 300;

inline test_cups::Scheduler& TheScheduler() {
  static std::unique_ptr<test_cups::Scheduler> scheduler = [] {
    // The folders of the schedulers of programs that have ended go; those
    // of programs running beside this one stay.
    fs::path work(BOOKLET_TEST_WORK_DIR);
    test_cups::RemoveFoldersOfEndedPrograms(work, "scheduler-");
    fs::path folder = work / ("scheduler-" + std::to_string(getpid()));
    auto started = std::make_unique<test_cups::Scheduler>(folder);
    started->AddQueue(kBothSides, test_cups::Model::BothSides, SpoilingDefaults());
    started->AddQueue(kOneSide, test_cups::Model::OneSide, SpoilingDefaults());
    started->Run("lpadmin", std::string("-d ") + kBothSides);
    setenv("CUPS_SERVER", started->Server().c_str(), 1);
    // No client.conf, lpoptions or default printer of the machine's or the
    // user's: the scheduler's default is the one.
    fs::path own = started->Folder();
    fs::create_directories(own / "home");
    setenv("CUPS_SERVERROOT", (own / "client").c_str(), 1);
    setenv("HOME", (own / "home").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    // The command follows a job until the scheduler says it has ended: a
    // fault that keeps it waiting ends the program (and the scheduler with
    // it) instead of the test run's time.
    alarm(kMostSeconds);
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

// A stream of the user's typing, a line at a time as the command reads
// them: `next` gives each line when the command asks for it (nothing: the
// input ends), so that a scripted user can answer what the command has
// just said and printed.
class Typing : public std::streambuf {
 public:
  using Next = std::function<std::optional<std::string>()>;
  explicit Typing(Next next) : next_(std::move(next)) {}
  // Types these lines, and before each, calls `before` with its index (to
  // stop the scheduler, or press Ctrl-C, while the command waits for it).
  explicit Typing(std::vector<std::string> lines, std::function<void(size_t)> before = {})
      : next_([this, lines = std::move(lines),
               before = std::move(before)]() -> std::optional<std::string> {
          if (read_ == lines.size()) return std::nullopt;
          if (before) before(read_);
          return lines[read_];
        }) {}
  size_t LinesRead() const { return read_; }

 protected:
  int_type underflow() override {
    std::optional<std::string> line = next_();
    if (!line) return traits_type::eof();
    ++read_;
    current_ = *line + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
  }

 private:
  Next next_;
  size_t read_ = 0;
  std::string current_;
};

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `booklet VERB ARGS...` as a fresh process would meet libcups: in a
// thread of its own, whose libcups reads CUPS_SERVER anew. `typing`: what
// the user types at the prompts; `said`: where the output goes as it runs,
// for a scripted user.
inline Ran RunInThread(const std::string& verb, std::vector<std::string> args,
                       std::streambuf* typing = nullptr, std::ostringstream* said = nullptr,
                       bool terminal = false) {
  Ran ran;
  std::ostringstream own;
  std::ostringstream& out = said != nullptr ? *said : own;
  std::ostringstream err;
  std::istringstream nothing;
  std::istream in(typing != nullptr ? typing : nothing.rdbuf());
  args.insert(args.begin(), verb);
  std::thread([&] { ran.status = RunBooklet(args, in, out, err, terminal); }).join();
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

inline Ran Print(const std::vector<std::string>& args, std::streambuf* typing = nullptr,
                 std::ostringstream* said = nullptr) {
  return RunInThread("print", args, typing, said);
}

// `booklet print` with a person typing at a terminal.
inline Ran PrintAtATerminal(const std::vector<std::string>& args, std::streambuf* typing) {
  return RunInThread("print", args, typing, nullptr, true);
}

// `booklet trial --printer PRINTER`.
inline Ran Trial(const std::string& printer, std::streambuf* typing = nullptr,
                 std::ostringstream* said = nullptr) {
  return RunInThread("trial", {"--printer", printer}, typing, said);
}

// `booklet queue ARGS...`.
inline Ran Queue(const std::vector<std::string>& args) { return RunInThread("queue", args); }

// Runs `lp ARGUMENTS` against the scheduler, as a program prints. Returns
// the id of the job it made; 0 when lp failed.
inline int Lp(const std::string& arguments) {
  // The job's id as lp says it ("request id is QUEUE-12 (1 file(s))"): the
  // scheduler's latest job may already be one that a booklet queue's
  // backend sent on.
  std::string said;
  if (TheScheduler().Run("lp", arguments, &said) != 0) return 0;
  size_t dash = said.find(' ', said.find("request id is ") + 14);
  std::string request = said.substr(0, dash);
  size_t at = request.rfind('-');
  return at == std::string::npos ? 0 : std::atoi(request.c_str() + at + 1);
}

// Waits until the job `id` has ended or waits, held, and returns it: its
// state is then completed, aborted, canceled or pending-held.
inline test_cups::Job WaitForJob(int id) {
  for (int i = 0; i < 1500; ++i) {
    test_cups::Job job = TheScheduler().FindJob(id);
    std::string state = job.state();
    if (state == "completed" || state == "aborted" || state == "canceled" ||
        state == "pending-held") {
      return job;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "job " << id << " neither ended nor waited, held, in 30 seconds";
  return TheScheduler().FindJob(id);
}

// The latest job of the scheduler, to tell which jobs come after it.
inline int LastJob() { return TheScheduler().LastJob(); }

// The jobs that the queue received after the job `after`, each read whole.
inline std::vector<test_cups::Job> JobsSince(const std::string& queue, int after) {
  return TheScheduler().Jobs(queue, after);
}

}  // namespace print_bed
