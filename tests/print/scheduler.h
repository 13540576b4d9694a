// A CUPS scheduler of the tests' own: cupsd started as a process of its own,
// with its configuration, spool, state and logs in a folder below the build
// folder, listening on a free loopback port, and stopped by its pid. It
// never reads or writes the machine's CUPS configuration, spool or socket.
// Its queues print to files and keep each job's document, so that a test
// reads what a queue received: the job's attributes over IPP and the PDF.
// Its programs are the system's, with the booklet backend of this build.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_cups {

// The PPDs of the tests' printers: both pass each PDF through unchanged.
enum class Model {
  BothSides,   // offers two-sided printing on either edge
  OneSide,     // prints one side of each sheet only
  Failing,     // its filter fails every job
  LetterOnly,  // prints both sides, on US Letter alone
};

// A job as the scheduler holds it.
struct Job {
  int id = 0;
  std::string queue;
  // Every attribute of the job, each as ippAttributeString gives it
  // ("two-sided-short-edge", "2", "none,none").
  std::map<std::string, std::string> attributes;
  // The names of attributes that the job holds more than once (an attribute
  // its request gave twice); `attributes` has the last of each.
  std::vector<std::string> repeated;
  std::string state() const;  // "completed", "cancelled", ...
};

// Removes the folders in `folder` whose names are `prefix` followed by the
// pid of a program that has ended; those of programs still running stay.
void RemoveFoldersOfEndedPrograms(const std::filesystem::path& folder, const std::string& prefix);

class Scheduler {
 public:
  // Starts cupsd in `folder` (made anew) and waits until it answers. Throws
  // std::runtime_error, with the log's last lines, when it does not start.
  // When the scheduler's user cannot enter `folder` (the build tree lies in
  // a folder only its owner may enter), the scheduler works in a folder of
  // its own under the system's temporary folder instead, removed when this
  // ends; Folder() says which.
  explicit Scheduler(const std::filesystem::path& folder);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // "127.0.0.1:PORT", as CUPS_SERVER takes it.
  std::string Server() const;
  pid_t Pid() const { return pid_; }

  // Stops the scheduler by its pid and waits for it to end.
  void Stop();

  // Makes a queue that prints with this model to a file, accepting jobs
  // and enabled; `options` are lpadmin's -o NAME=VALUE (the queue's
  // defaults). Throws std::runtime_error when lpadmin fails.
  void AddQueue(const std::string& name, Model model, const std::vector<std::string>& options = {});

  // Runs a CUPS program (lpadmin, cupsdisable, cupsreject, ...) with -h
  // naming this scheduler and these arguments. Returns its exit status.
  int Run(const std::string& program, const std::string& arguments) const;

  // As Run, and returns what the program printed on its standard output in
  // `said` as well.
  int Run(const std::string& program, const std::string& arguments, std::string* said) const;

  // The jobs of the queue after the job `after` (0: every one it was ever
  // sent), the oldest first, each with all its attributes, as FindJob reads
  // it.
  std::vector<Job> Jobs(const std::string& queue, int after = 0) const;

  // The same jobs as Get-Jobs lists them when asked for all their
  // attributes. The scheduler puts away a finished job that nobody has read
  // for a minute (one that nobody read since it finished, within a second)
  // and then lists only what it keeps of it: its id, owner, state and times
  // (and its name, when the scheduler has it at hand), never an attribute it
  // was sent with. Jobs and FindJob ask for each job by its id, which brings
  // it back whole.
  std::vector<Job> ListedJobs(const std::string& queue, int after = 0) const;

  // The id of the latest job of any queue; 0 before the first.
  int LastJob() const;

  // The job `id`, wherever it is; its id is 0 when the scheduler does not
  // know it.
  Job FindJob(int id) const;

  // The file of the document of a job, as the queue received it.
  std::filesystem::path Document(int job) const;

  // Cancels a job, as an operator would.
  void Cancel(int job) const;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  bool madeOwnFolder_ = false;
  int port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace test_cups
