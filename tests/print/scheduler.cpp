#include "scheduler.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_cups {

namespace fs = std::filesystem;

namespace {

// How long cupsd may take to answer after it starts, and how many ports are
// tried when another program takes the free one first.
constexpr auto kStartTime = std::chrono::seconds(15);
constexpr int kPortsTried = 3;

// The user that the scheduler runs filters and backends as (cups-files.conf).
constexpr const char* kSchedulerUser = "lp";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A port on the loopback interface that nothing listens on now.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

bool Answers(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool answers = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

// The scheduler's own configuration: loopback only, no browsing, no web
// pages, no authentication (nothing but the tests can reach it), and every
// job's document and attributes kept after it has printed. Every job's
// values are public: otherwise the scheduler asks the system's user database
// whether the asker is among its administrators for each job it lists, which
// on a machine whose groups come from systemd as well as /etc/group was most
// of the time these tests spent in the kernel.
std::string SchedulerConfiguration(int port) {
  return "Listen 127.0.0.1:" + std::to_string(port) +
         "\n"
         "LogLevel info\n"
         "Browsing Off\n"
         "BrowseLocalProtocols none\n"
         "WebInterface No\n"
         "DefaultAuthType None\n"
         "PreserveJobFiles Yes\n"
         "PreserveJobHistory Yes\n"
         "MaxJobs 0\n"
         "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
         "<Policy default>\n"
         "  JobPrivateAccess all\n"
         "  JobPrivateValues none\n"
         "  SubscriptionPrivateAccess all\n"
         "  SubscriptionPrivateValues none\n"
         "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
         "</Policy>\n";
}

// The scheduler's programs: the system's (CUPS_SERVERBIN), with the
// booklet backend that this build made among its backends, so that a
// booklet queue's jobs run the backend under test.
void ProgramsFolder(const fs::path& programs) {
  fs::create_directories(programs / "backend");
  for (const fs::directory_entry& entry : fs::directory_iterator(CUPS_SERVERBIN)) {
    std::string name = entry.path().filename().string();
    if (name != "backend") fs::create_directory_symlink(entry.path(), programs / name);
  }
  std::error_code none;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(CUPS_SERVERBIN) / "backend", none)) {
    fs::create_symlink(entry.path(), programs / "backend" / entry.path().filename());
  }
  // A copy, not a link: the scheduler runs it as its own user, who may not
  // be able to enter the build tree.
  fs::copy_file(BOOKLET_BACKEND_PROGRAM, programs / "backend" / "booklet");
}

// Every file the scheduler writes is in `folder`; it reads only its
// programs and data from the system (ServerBin, DataDir).
std::string FilesConfiguration(const fs::path& folder) {
  std::string f = folder.string();
  return "ServerRoot " + f + "/root\n" + "ServerBin " + f + "/programs\n" + "RequestRoot " + f +
         "/spool\n" + "StateDir " + f + "/state\n" + "CacheDir " + f + "/cache\n" + "TempDir " + f +
         "/spool/tmp\n" + "AccessLog " + f + "/log/access_log\n" + "ErrorLog " + f +
         "/log/error_log\n" + "PageLog " + f + "/log/page_log\n" + "Printcap " + f +
         "/state/printcap\n" + "FileDevice Yes\n" + "User " + kSchedulerUser + "\n";
}

// Whether the scheduler's user can enter `folder`, as it must to run the
// filters and the backend on the jobs spooled there. A build tree under a
// folder that only its owner may enter (a scratch copy made by mkdtemp, a
// home folder of mode 0700) is one it cannot.
bool SchedulerUserCanEnter(const fs::path& folder) {
  if (geteuid() != 0) return true;  // the scheduler runs everything as us
  const passwd* user = getpwnam(kSchedulerUser);
  if (user == nullptr) return true;  // cupsd will say what is wrong
  uid_t uid = user->pw_uid;
  gid_t gid = user->pw_gid;
  pid_t child = fork();
  if (child == 0) {
    // As the scheduler starts a filter: its user, in its group alone.
    bool entered = setgroups(1, &gid) == 0 && setgid(gid) == 0 && setuid(uid) == 0 &&
                   access(folder.c_str(), X_OK) == 0;
    _exit(entered ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// A folder of the scheduler's own under the system's temporary folder, that
// its user can enter. Those that programs which have ended left behind (a
// program killed by a timeout) go.
fs::path ReachableFolder() {
  const std::string kPrefix = "booklet-tests-scheduler-";
  RemoveFoldersOfEndedPrograms(fs::temp_directory_path(), kPrefix);
  std::string name =
      (fs::temp_directory_path() / (kPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
  if (mkdtemp(name.data()) == nullptr || chmod(name.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot make a folder for the tests' scheduler in " +
                             fs::temp_directory_path().string());
  }
  return name;
}

http_t* Connect(int port) {
  http_t* http =
      httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
  if (http == nullptr) throw std::runtime_error("the tests' scheduler does not answer");
  return http;
}

// The jobs of an answer of the scheduler, which it deletes.
std::vector<Job> ReadJobs(ipp_t* answer, const std::string& queue) {
  std::vector<Job> jobs;
  bool next = true;  // a job's attributes follow a separator
  for (ipp_attribute_t* a = ippFirstAttribute(answer); a != nullptr; a = ippNextAttribute(answer)) {
    if (ippGetName(a) == nullptr) next = true;
    if (ippGetName(a) == nullptr || ippGetGroupTag(a) != IPP_TAG_JOB) continue;
    if (next) jobs.push_back(Job{0, queue, {}, {}});
    next = false;
    std::string name = ippGetName(a);
    if (name == "job-id") jobs.back().id = ippGetInteger(a, 0);
    char value[2048];
    ippAttributeString(a, value, sizeof value);
    if (!jobs.back().attributes.emplace(name, value).second) {
      jobs.back().repeated.push_back(name);
      jobs.back().attributes[name] = value;
    }
  }
  ippDelete(answer);
  return jobs;
}

}  // namespace

void RemoveFoldersOfEndedPrograms(const fs::path& folder, const std::string& prefix) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    pid_t pid = static_cast<pid_t>(std::atoi(name.c_str() + prefix.size()));
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
  }
}

std::string Job::state() const {
  auto found = attributes.find("job-state");
  return found == attributes.end() ? "" : found->second;
}

Scheduler::Scheduler(const fs::path& folder) : folder_(folder) {
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  if (!SchedulerUserCanEnter(folder_)) {
    fs::remove_all(folder_);
    folder_ = ReachableFolder();
    madeOwnFolder_ = true;
  }
  for (const char* sub : {"root/ppd", "spool/tmp", "state", "cache", "log", "out"}) {
    fs::create_directories(folder_ / sub);
  }
  ProgramsFolder(folder_ / "programs");
  WriteFile(folder_ / "root/cups-files.conf", FilesConfiguration(folder_));
  // The client programs' configuration (client.conf) is read from here, not
  // from the machine's: there is none.
  fs::create_directories(folder_ / "client");
  for (int attempt = 0; attempt < kPortsTried && pid_ == 0; ++attempt) {
    port_ = FreePort();
    WriteFile(folder_ / "root/cupsd.conf", SchedulerConfiguration(port_));
    pid_t pid = fork();
    if (pid == 0) {
      // The scheduler ends with the test program, however that ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      int log = open((folder_ / "log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(log, 1);
      dup2(log, 2);
      execl(CUPSD_PROGRAM, "cupsd", "-f", "-c", (folder_ / "root/cupsd.conf").c_str(), "-s",
            (folder_ / "root/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    auto until = std::chrono::steady_clock::now() + kStartTime;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // the port was taken: another one
      if (Answers(port_)) {
        pid_ = pid;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  if (pid_ == 0) {
    throw std::runtime_error("the tests' CUPS scheduler (" CUPSD_PROGRAM ") did not start:\n" +
                             ReadFile(folder_ / "log/cupsd.out") +
                             ReadFile(folder_ / "log/error_log"));
  }
}

Scheduler::~Scheduler() {
  Stop();
  std::error_code ignored;
  if (madeOwnFolder_) fs::remove_all(folder_, ignored);
}

std::string Scheduler::Server() const { return "127.0.0.1:" + std::to_string(port_); }

void Scheduler::Stop() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

int Scheduler::Run(const std::string& program, const std::string& arguments,
                   std::string* said) const {
  std::string command = "PATH=\"$PATH:/usr/sbin:/sbin\" CUPS_SERVERROOT='" +
                        (folder_ / "client").string() + "' " + program + " -h " + Server() + " " +
                        arguments + " 2>>'" + (folder_ / "log/programs.out").string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) said->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Scheduler::Run(const std::string& program, const std::string& arguments) const {
  std::string command = "PATH=\"$PATH:/usr/sbin:/sbin\" CUPS_SERVERROOT='" +
                        (folder_ / "client").string() + "' " + program + " -h " + Server() + " " +
                        arguments + " >>'" + (folder_ / "log/programs.out").string() + "' 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Scheduler::AddQueue(const std::string& name, Model model,
                         const std::vector<std::string>& options) {
  std::string ppd = ReadFile(fs::path(PRINT_TEST_SOURCE_DIR) /
                             (model == Model::OneSide ? "one-side.ppd" : "both-sides.ppd"));
  if (model == Model::LetterOnly) {
    // The papers but Letter go, and Letter is the default.
    std::istringstream lines(ppd);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("A4") != std::string::npos || line.find("A3") != std::string::npos) {
        if (line.rfind("*Default", 0) != 0) continue;
        line = line.substr(0, line.find(':')) + ": Letter";
      }
      kept += line + "\n";
    }
    ppd = kept;
  }
  if (model == Model::Failing) {
    // The filter that the scheduler runs for each PDF fails.
    const std::string through = "*cupsFilter: \"application/pdf 0 -\"";
    ppd.replace(ppd.find(through), through.size(), "*cupsFilter: \"application/pdf 0 /bin/false\"");
  }
  fs::path file = folder_ / (name + ".ppd");
  WriteFile(file, ppd);
  std::string arguments =
      "-p " + name + " -E -v file://" + (folder_ / "out" / name).string() + " -P " + file.string();
  for (const std::string& option : options) arguments += " -o " + option;
  if (Run("lpadmin", arguments) != 0) {
    throw std::runtime_error("lpadmin could not make the queue " + name + ":\n" +
                             ReadFile(folder_ / "log/programs.out"));
  }
}

std::vector<Job> Scheduler::Jobs(const std::string& queue, int after) const {
  // Listed for their ids alone, then each read whole: Get-Jobs gives only a
  // summary of a finished job that the scheduler has put away, with or
  // without its name (as the scheduler's version keeps it), never the
  // attributes it was sent with.
  std::vector<Job> jobs = ListedJobs(queue, after);
  for (Job& job : jobs) job = FindJob(job.id);
  return jobs;
}

std::vector<Job> Scheduler::ListedJobs(const std::string& queue, int after) const {
  http_t* http = Connect(port_);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "127.0.0.1", port_,
                   "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  // The jobs' owner, who may see their names.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", after + 1);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  std::vector<Job> jobs = ReadJobs(cupsDoRequest(http, request, "/"), queue);
  httpClose(http);
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

int Scheduler::LastJob() const {
  http_t* http = Connect(port_);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "127.0.0.1", port_, "/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-id");
  ipp_t* answer = cupsDoRequest(http, request, "/");
  int last = 0;
  for (ipp_attribute_t* a = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER); a != nullptr;
       a = ippFindNextAttribute(answer, "job-id", IPP_TAG_INTEGER)) {
    last = std::max(last, ippGetInteger(a, 0));
  }
  ippDelete(answer);
  httpClose(http);
  return last;
}

namespace {

// A request of `operation` on the job `id` of the scheduler at `port`.
ipp_t* JobRequest(ipp_op_t operation, int port, int id) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "127.0.0.1", port,
                   "/jobs/%d", id);
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

}  // namespace

Job Scheduler::FindJob(int id) const {
  http_t* http = Connect(port_);
  ipp_t* request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, port_, id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  std::vector<Job> jobs = ReadJobs(cupsDoRequest(http, request, "/"), "");
  httpClose(http);
  if (jobs.empty()) return {};
  std::string printer = jobs[0].attributes["job-printer-uri"];
  jobs[0].queue = printer.substr(printer.rfind('/') + 1);
  return jobs[0];
}

fs::path Scheduler::Document(int job) const {
  char name[32];
  std::snprintf(name, sizeof name, "d%05d-001", job);
  return folder_ / "spool" / name;
}

void Scheduler::Cancel(int job) const {
  http_t* http = Connect(port_);
  ippDelete(cupsDoRequest(http, JobRequest(IPP_OP_CANCEL_JOB, port_, job), "/"));
  httpClose(http);
}

}  // namespace test_cups
