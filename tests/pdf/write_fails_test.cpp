// A booklet whose writing fails halfway, as on a full disk: the command
// says that it cannot write the booklet, naming it, exits 2, and leaves no
// booklet and no part of one. The file system's limit is a file size limit
// (RLIMIT_FSIZE) set in a child process, in which the command runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;

// Runs `booklet` with these arguments in a child process whose files may
// grow no larger than `limit` bytes; returns what it said and its status.
BookletRun RunWithSizeLimit(const std::vector<std::string>& args, rlim_t limit) {
  int pipes[2];
  BookletRun run;
  if (pipe(pipes) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    close(pipes[0]);
    // A write past the limit fails with EFBIG, as on a full disk, instead
    // of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    BookletRun inside = RunBookletCommand(args);
    std::string said = std::to_string(inside.status) + "\n" + inside.err;
    ssize_t written = write(pipes[1], said.data(), said.size());
    _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(pipes[1]);
  std::string said;
  char buffer[4096];
  ssize_t read_now;
  while ((read_now = read(pipes[0], buffer, sizeof buffer)) > 0) said.append(buffer, read_now);
  close(pipes[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
  size_t line = said.find('\n');
  if (line == std::string::npos) return run;
  run.status = std::stoi(said.substr(0, line));
  run.err = said.substr(line + 1);
  return run;
}

void CheckAWriteThatFails(const fs::path& score, const fs::path& booklet) {
  const fs::path folder = booklet.parent_path();
  const std::vector<std::string> args = {"pdf", score.string(), "-o", booklet.string()};
  // The booklet's size, written without a limit.
  ASSERT_EQ(RunBookletCommand(args).status, 0);
  const rlim_t size = fs::file_size(booklet);
  fs::remove(booklet);
  const auto before = test_files::Contents(folder);
  // None at all, a few bytes, half of it, all but its last byte.
  for (rlim_t limit : {rlim_t{0}, rlim_t{100}, size / 2, size - 1}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " of " + std::to_string(size) +
                 " bytes");
    BookletRun run = RunWithSizeLimit(args, limit);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("booklet pdf: cannot write " + booklet.string() + ": ", 0), 0u)
        << run.err;
    EXPECT_EQ(test_files::Contents(folder), before);
  }
  // Room for the whole booklet: it is written.
  BookletRun run = RunWithSizeLimit(args, size);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size(booklet), size);
}

// A made score of small streams, which the library writes a little at a
// time, and the engraved piece, whose fonts it writes in large pieces.
TEST(BookletPdf, AWriteThatFailsHalfwayLeavesNoBooklet) {
  const fs::path root = TestFolder();
  scores::WriteScore(root / "made.pdf", scores::A4Pages(40));
  for (const fs::path& intact :
       {root / "made.pdf", scores::EngravedScore(fs::path(BOOKLET_TEST_WORK_DIR))}) {
    SCOPED_TRACE(intact.filename().string());
    const fs::path folder = root / intact.stem();
    fs::create_directories(folder);
    const fs::path score = folder / "score.pdf";
    fs::copy_file(intact, score);
    CheckAWriteThatFails(score, folder / "booklet.pdf");
  }
}
}  // namespace
