// Booklet queues as the scheduler keeps them (print/booklet_queue.h says
// what they are): made or updated, listed and removed through libcups, as
// lpadmin does; and a user's held passes, found and released.
#pragma once

#include <string>
#include <vector>

#include "print/cups_print.h"

// A booklet queue of the scheduler.
struct QueueOnScheduler {
  std::string name;
  std::string printer;  // where its booklets go
  std::string info;     // its description, as Print dialogs show it
};

// Makes the queue `name`, or makes it anew when it is there, with this PPD,
// device URI and description: accepting jobs and enabled, and aborting a
// job whose booklet fails rather than stopping. Throws CommandError when
// the scheduler refuses, saying what to do (a user of the lpadmin group,
// or sudo; the booklet package, which installs the backend, for a
// scheduler without it), or does not answer.
void AddQueue(CupsConnection& cups, const std::string& name, const std::string& deviceUri,
              const std::string& info, const std::string& ppd);

// Returns the booklet queues, sorted by name.
std::vector<QueueOnScheduler> BookletQueues(CupsConnection& cups);

// Removes the queue `name`. Throws CommandError when the scheduler refuses.
void RemoveQueue(CupsConnection& cups, const std::string& name);

// A job that waits, held, on a printer.
struct HeldPass {
  int id = 0;
  std::string printer;
  std::string name;
};

// Returns the passes of booklets of this process's user that wait, held,
// to be released (their names end in kReleaseWords), the oldest first.
std::vector<HeldPass> HeldPasses(CupsConnection& cups);

// Releases the held job, as this process's user. Throws CommandError when
// the scheduler refuses.
void ReleaseJob(CupsConnection& cups, const HeldPass& pass);

// Returns the name of this process's user, as the scheduler knows it.
std::string CupsUserName();
