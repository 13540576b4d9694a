// `booklet print` when something goes wrong: no scheduler, or one that stops
// answering; a printer that is not there; a job refused, cancelled or
// aborted; a damaged profile; the user stopping between the two passes.
// Each ends with exit status 2 and a message that says what happened, and
// nothing is printed half: no second pass after a first that failed, no job
// at all when the booklet or the profile is wrong.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pdf/pdf_file.h"
#include "pdf_reader.h"
#include "print/cups_print.h"
#include "print/printer_profile.h"
#include "print_bed.h"
#include "test_scores.h"

namespace {

using namespace print_bed;

// Points the program's CUPS clients at another server while it lives.
class OtherServer {
 public:
  explicit OtherServer(const std::string& server) : before_(getenv("CUPS_SERVER")) {
    setenv("CUPS_SERVER", server.c_str(), 1);
  }
  ~OtherServer() { setenv("CUPS_SERVER", before_.c_str(), 1); }

 private:
  std::string before_;
};

// A loopback port that takes connections and never says a word, as a
// scheduler that hangs.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 8);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  int Socket() const { return fd_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port whose server answers every request "403 Forbidden", as a
// scheduler that does not let this user print.
class ForbiddingServer {
 public:
  ForbiddingServer() {
    thread_ = std::thread([this] {
      for (int client; (client = accept(port_.Socket(), nullptr, nullptr)) >= 0;) {
        char request[4096];
        if (recv(client, request, sizeof request, 0) > 0) {
          const char kAnswer[] =
              "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
        }
        close(client);
      }
    });
  }
  ~ForbiddingServer() {
    shutdown(port_.Socket(), SHUT_RDWR);
    thread_.join();
  }
  std::string Server() const { return port_.Server(); }

 private:
  SilentServer port_;  // answered by thread_, closed after it ends
  std::thread thread_;
};

// A port that nothing listens on.
std::string NobodyThere() {
  SilentServer gone;
  return gone.Server();
}

fs::path EightPages(const fs::path& folder, const std::string& name = "score.pdf") {
  fs::path score = folder / name;
  scores::WriteScore(score, scores::A4Pages(8));
  return score;
}

// Waits until the queue holds a job after the job `before`, then cancels
// it, as an operator would.
void CancelTheNextJob(const std::string& queue, int before) {
  for (int i = 0; i < 500; ++i) {
    std::vector<test_cups::Job> jobs = JobsSince(queue, before);
    if (!jobs.empty()) {
      TheScheduler().Cancel(jobs.front().id);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "no job came to " << queue;
}

TEST(PrintFaults, EachFaultIsNamedAndNothingIsPrintedHalf) {
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  test_cups::Scheduler& cups = TheScheduler();
  cups.AddQueue("refusing", test_cups::Model::OneSide);
  ASSERT_EQ(cups.Run("cupsreject", "refusing"), 0);
  cups.AddQueue("failing", test_cups::Model::Failing);
  cups.AddQueue("stopped", test_cups::Model::OneSide);
  ASSERT_EQ(cups.Run("cupsdisable", "stopped"), 0);
  fs::path notPdf = folder / "notes.pdf";
  std::ofstream(notPdf) << "not a PDF\n";

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string queue;              // whose jobs are counted
    std::vector<std::string> said;  // in the message, in order
    size_t jobs;                    // that the queue then received
    std::function<void(int before)> meanwhile = {};
  };
  const std::vector<Case> kCases = {
      {"no such printer",
       {score.string(), "--printer", "nosuch"},
       kBothSides,
       {"no printer \"nosuch\" at " + cups.Server(), kBothSides, kOneSide},
       0},
      {"a printer that refuses jobs",
       {score.string(), "--printer", "refusing"},
       "refusing",
       {"printer \"refusing\" refused the job"},
       0},
      {"a job whose filter fails",
       {score.string(), "--printer", "failing"},
       "failing",
       {"on \"failing\" was aborted by the scheduler"},
       1},
      {"a first pass cancelled: no second pass",
       {score.string(), "--printer", "stopped"},
       "stopped",
       {"on \"stopped\" was cancelled"},
       1,
       [](int before) { CancelTheNextJob("stopped", before); }},
      {"a score that is not a PDF",
       {notPdf.string(), "--printer", kOneSide},
       kOneSide,
       {notPdf.string()},
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int before = LastJob();
    std::thread meanwhile([&] {
      if (c.meanwhile) c.meanwhile(before);
    });
    Ran ran = Print(c.args);
    meanwhile.join();
    EXPECT_EQ(ran.status, 2);
    size_t at = 0;
    for (const std::string& words : c.said) {
      at = ran.err.find(words, at);
      EXPECT_NE(at, std::string::npos) << "\"" << words << "\" not in:\n" << ran.err;
    }
    EXPECT_EQ(JobsSince(c.queue, before).size(), c.jobs) << ran.out;
    EXPECT_EQ(ran.out.find("press Enter"), std::string::npos) << ran.out;
    EXPECT_EQ(ran.err.find("--pass second"), std::string::npos) << ran.err;
  }
}

// A job that waits on a stopped printer is said to wait, once, and the
// command goes on following it: here until an operator cancels it.
TEST(PrintFaults, AJobOnAStoppedPrinterIsSaidToWaitUntilItEnds) {
  FreshFolder();
  TheScheduler().AddQueue("paused", test_cups::Model::BothSides);
  ASSERT_EQ(TheScheduler().Run("cupsdisable", "paused"), 0);
  std::string pdf;
  MakeTrialPdf({.path = {}, .bytes = &pdf});
  int before = LastJob();
  std::vector<std::string> lines;
  std::string error;
  std::thread([&] {
    try {
      CupsConnection cups;
      CupsPrinter printer = cups.FindPrinter("paused");
      cups.Print(printer, {"trial", &pdf, 4, "two-sided-short-edge", "iso_a4_210x297mm", 1, ""},
                 [&](const std::string& line) {
                   lines.push_back(line);
                   CancelTheNextJob("paused", before);
                 });
    } catch (const CommandError& e) {
      error = e.what();
    }
  }).join();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("on \"paused\" waits: the printer is stopped"), std::string::npos)
      << lines[0];
  EXPECT_NE(error.find("on \"paused\" was cancelled"), std::string::npos) << error;
}

TEST(PrintFaults, ADamagedProfileIsNamedWithItsLineAndNothingPrints) {
  FreshFolder();
  fs::path score = EightPages(TestFolder());
  fs::path profile = ProfilePath(kBothSides);
  fs::create_directories(profile.parent_path());
  std::ofstream(profile) << "printer = both-sides\npasses = three\n";
  int before = LastJob();
  Ran ran = Print({score.string(), "--printer", kBothSides});
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find(profile.string()), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("line 2"), std::string::npos) << ran.err;
  EXPECT_TRUE(JobsSince(kBothSides, before).empty());
}

TEST(PrintFaults, NoSchedulerOrOneThatHangsIsSaidSo) {
  fs::path score = EightPages(FreshFolder());
  {
    std::string nobody = NobodyThere();
    OtherServer away(nobody);
    Ran ran = Print({score.string()});
    EXPECT_EQ(ran.status, 2);
    // Not libcups's "Host is down": nothing listens there.
    EXPECT_NE(ran.err.find("no CUPS scheduler runs at " + nobody +
                           ": it refuses the connection (Connection refused), nothing listens "
                           "there"),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(ran.err.find("Host is down"), std::string::npos) << ran.err;
  }
  {
    ForbiddingServer forbidding;
    OtherServer away(forbidding.Server());
    Ran ran = Print({score.string()});
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("the CUPS scheduler at " + forbidding.Server() +
                           " refuses the command's requests (Forbidden): its configuration "
                           "does not let this user print there"),
              std::string::npos)
        << ran.err;
  }
  SilentServer silent;
  OtherServer away(silent.Server());
  auto start = std::chrono::steady_clock::now();
  std::string error;
  std::thread([&] {
    try {
      CupsConnection cups(0.5);
      cups.FindPrinter("");
    } catch (const CommandError& e) {
      error = e.what();
    }
  }).join();
  EXPECT_NE(error.find("does not answer"), std::string::npos) << error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The user stops at the prompt between the two passes: the first pass is
// printed, the second is not, and the command line that sends it alone
// later prints exactly the backs.
TEST(PrintFaults, StoppingBetweenThePassesSaysHowToSendTheSecondLater) {
  struct Case {
    const char* what;
    std::function<void(size_t)> atPrompt;
  };
  const Case kCases[] = {
      {"the input ends", {}},
      {"Ctrl-C", [](size_t) { raise(SIGINT); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A name that the shell would split: the line to type later quotes it.
    fs::path score = EightPages(FreshFolder(), "Sonata in C.pdf");
    int before = LastJob();
    Typing typing(c.atPrompt ? std::vector<std::string>{""} : std::vector<std::string>{},
                  c.atPrompt);
    Ran ran = Print({score.string(), "--printer", kOneSide, "--copies", "2"}, &typing);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.out.find("press Enter"), std::string::npos) << ran.out;
    ASSERT_EQ(JobsSince(kOneSide, before).size(), 1u);
    std::string later =
        "booklet print '" + score.string() + "' --printer one-side --copies 2 --pass second";
    EXPECT_NE(ran.err.find(later), std::string::npos) << ran.err;
    Ran second =
        Print({score.string(), "--printer", kOneSide, "--copies", "2", "--pass", "second"});
    EXPECT_EQ(second.status, 0) << second.err;
    std::vector<test_cups::Job> jobs = JobsSince(kOneSide, before);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].attributes["copies"], "2");
    std::vector<reader::TextPage> backs = reader::ReadText(TheScheduler().Document(jobs[1].id));
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_EQ(reader::ReadAsSide(backs[0]).left.number, 2);
    EXPECT_EQ(reader::ReadAsSide(backs[1]).left.number, 4);
  }
}

// The scheduler goes away while the user puts the stack back: the second
// pass is not half sent, and the message says the scheduler does not
// answer.
TEST(PrintFaults, ASchedulerThatStopsBetweenThePassesIsSaidSo) {
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  test_cups::Scheduler other(folder / "other-scheduler");
  other.AddQueue(kOneSide, test_cups::Model::OneSide);
  OtherServer away(other.Server());
  Typing typing({""}, [&](size_t) { other.Stop(); });
  Ran ran = Print({score.string(), "--printer", kOneSide}, &typing);
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(typing.LinesRead(), 1u);
  EXPECT_NE(ran.out.find("printed on one-side"), std::string::npos) << ran.out;
  EXPECT_NE(ran.err.find(other.Server()), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("does not answer"), std::string::npos) << ran.err;
}

}  // namespace
