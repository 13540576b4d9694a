// Writing a file that the user named (base/output_file.h): a regular file
// whole or not at all, a link written through, a device, a FIFO or a
// socket written in place, standard output for "-", and a folder refused.
// The command's own files (a booklet, the trial, a profile) all go through
// it; the last tests run `booklet pdf` itself.
#include "base/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/error.h"
#include "booklet_run.h"
#include "error_of.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Makes, in the test's own folder, a character device like /dev/full (1, 7)
// or /dev/null (1, 3), so that a writer that replaced what it writes would
// harm the test's file and never the machine's device. Returns false where
// devices cannot be made (no root, or a container that forbids it).
bool MakeDevice(const fs::path& path, unsigned minor) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

mode_t Kind(const fs::path& path) {
  struct stat status;
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & S_IFMT;
}

TEST(OutputFile, ARegularFileIsReplacedWholeAndKeepsItsMode) {
  fs::path folder = TestFolder();
  fs::path file = folder / "out.pdf";
  WriteWholeFile(file, "first");
  EXPECT_EQ(Read(file), "first");
  chmod(file.c_str(), 0640);
  WriteWholeFile(file, "second");
  EXPECT_EQ(Read(file), "second");
  struct stat status;
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"out.pdf"});
}

// A file that is not committed leaves the old one as it was, and nothing
// beside it.
TEST(OutputFile, AFileNotCompletedLeavesTheOldOne) {
  fs::path folder = TestFolder();
  fs::path file = folder / "out.pdf";
  Write(file, "old");
  {
    OutputFile out(file);
    fputs("half a booklet", out.Stream());
  }
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"out.pdf"});
}

TEST(OutputFile, ALinkIsWrittenThroughAndStaysALink) {
  fs::path folder = TestFolder();
  fs::create_directories(folder / "real");
  Write(folder / "real" / "target.pdf", "old");
  // A link to a link to the file, one of them relative to its own folder.
  fs::create_symlink("real/target.pdf", folder / "link.pdf");
  fs::create_symlink(folder / "link.pdf", folder / "chain.pdf");
  WriteWholeFile(folder / "chain.pdf", "new");
  EXPECT_EQ(Kind(folder / "chain.pdf"), S_IFLNK);
  EXPECT_EQ(Kind(folder / "link.pdf"), S_IFLNK);
  EXPECT_EQ(Read(folder / "real" / "target.pdf"), "new");
  EXPECT_EQ(NamesIn(folder / "real"), std::vector<std::string>{"target.pdf"});
  // A link to a file not there yet makes it.
  fs::create_symlink("real/new.pdf", folder / "dangling.pdf");
  WriteWholeFile(folder / "dangling.pdf", "made");
  EXPECT_EQ(Kind(folder / "dangling.pdf"), S_IFLNK);
  EXPECT_EQ(Read(folder / "real" / "new.pdf"), "made");
}

TEST(OutputFile, AFifoIsWrittenInPlace) {
  fs::path folder = TestFolder();
  fs::path fifo = folder / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reading end, opened first without waiting for a writer: what is
  // written waits in the FIFO until it is read, after the writer is done.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETFL, 0);
  WriteWholeFile(fifo, "through the pipe");
  std::string read;
  char buffer[256];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) read.append(buffer, got);
  close(reader);
  EXPECT_EQ(read, "through the pipe");
  EXPECT_EQ(Kind(fifo), S_IFIFO);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"pipe"});
}

TEST(OutputFile, WhatCannotBeWrittenIsToldAndNothingIsTouched) {
  fs::path folder = TestFolder();
  fs::create_directories(folder / "sub");
  // A socket cannot be opened as a file.
  fs::path socketPath = folder / "socket";
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Bound by its name in the folder: a socket's whole path may be longer
  // than an address holds (108 bytes), as a checkout's folder may make it.
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.filename().c_str());
  fs::path before = fs::current_path();
  fs::current_path(folder);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  fs::current_path(before);
  ASSERT_EQ(bound, 0);
  fs::create_symlink(folder / "loop-a", folder / "loop-b");
  fs::create_symlink(folder / "loop-b", folder / "loop-a");
  struct Case {
    fs::path name;
    std::string error;  // what the message says after "cannot write NAME: "
  };
  const Case kCases[] = {
      {folder / "sub", "it is a folder: name a file in it"},
      {folder / "missing" / "out.pdf",
       "the folder " + (folder / "missing").string() + " does not exist"},
      {folder / "loop-a", "its symbolic links go round in a loop"},
      {socketPath, "No such device or address"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string error = ErrorOf([&] { WriteWholeFile(c.name, std::string(100000, 'x')); });
    EXPECT_EQ(error.rfind("cannot write " + c.name.string() + ": " + c.error, 0), 0u) << error;
  }
  close(fd);
  EXPECT_EQ(Kind(socketPath), S_IFSOCK);
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"loop-a", "loop-b", "socket", "sub"}));
  // The names that are refused before any work are refused by the check
  // alone, which opens nothing.
  EXPECT_NE(ErrorOf([&] { CheckOutputName(folder / "sub"); }), "");
  EXPECT_NE(ErrorOf([&] { CheckOutputName(folder / "missing" / "x"); }), "");
  EXPECT_EQ(ErrorOf([&] { CheckOutputName(folder / "new.pdf"); }), "");
  EXPECT_FALSE(fs::exists(folder / "new.pdf"));
}

// A device that is full fails the write when the bytes are flushed: the
// failure is told, and the device stays.
TEST(OutputFile, AFullDeviceIsToldAndStaysADevice) {
  fs::path folder = TestFolder();
  fs::path full = folder / "full";
  if (!MakeDevice(full, 7)) GTEST_SKIP() << "no device can be made here";
  std::string error = ErrorOf([&] { WriteWholeFile(full, std::string(100000, 'x')); });
  EXPECT_EQ(error.rfind("cannot write " + full.string() + ": No space left on device", 0), 0u)
      << error;
  EXPECT_EQ(Kind(full), S_IFCHR);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"full"});
}

// The booklet itself: as root (which the test bed is), a rename over
// /dev/null would replace the machine's device with a plain file. The same
// booklet goes first to a device of the test's own: a writer that replaces
// it is caught there, and never reaches the machine's.
TEST(OutputFile, TheBookletWrittenToDevNullLeavesItADevice) {
  fs::path folder = TestFolder();
  ASSERT_EQ(RunVerb("trial", {"-o", (folder / "trial.pdf").string()}).status, 0);
  fs::path null = folder / "null";
  if (MakeDevice(null, 3)) {
    BookletRun own = RunVerb("pdf", {(folder / "trial.pdf").string(), "-o", null.string()});
    EXPECT_EQ(own.status, 0) << own.err;
    ASSERT_EQ(Kind(null), S_IFCHR) << "the writer replaced a device: /dev/null is left alone";
    fs::remove(null);
  }
  BookletRun r = RunVerb("pdf", {(folder / "trial.pdf").string(), "-o", "/dev/null"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Kind("/dev/null"), S_IFCHR);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"trial.pdf"});
}

TEST(OutputFile, TheBookletThroughALinkGoesToItsTarget) {
  fs::path folder = TestFolder();
  ASSERT_EQ(RunVerb("trial", {"-o", (folder / "trial.pdf").string()}).status, 0);
  Write(folder / "target.pdf", "old");
  fs::create_symlink("target.pdf", folder / "link.pdf");
  BookletRun r =
      RunVerb("pdf", {(folder / "trial.pdf").string(), "-o", (folder / "link.pdf").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Kind(folder / "link.pdf"), S_IFLNK);
  EXPECT_EQ(Read(folder / "target.pdf").rfind("%PDF-", 0), 0u);
}

// `booklet pdf score.pdf -o - | cat > piped.pdf`: the pipe carries the PDF
// alone, whole, and what the command says goes to standard error.
TEST(OutputFile, TheBookletGoesThroughAPipe) {
  fs::path folder = TestFolder();
  ASSERT_EQ(RunVerb("trial", {"-o", (folder / "trial.pdf").string()}).status, 0);
  std::string booklet = BOOKLET_PROGRAM;
  std::string command = "cd '" + folder.string() + "' && '" + booklet +
                        "' pdf trial.pdf -o - 2>said.txt | cat > piped.pdf && qpdf --check "
                        "piped.pdf >check.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << Read(folder / "check.txt");
  EXPECT_EQ(Read(folder / "said.txt").rfind("wrote the booklet: 8 pages of trial.pdf", 0), 0u)
      << Read(folder / "said.txt");
  // A score read from standard input gives its booklet to standard
  // output: the same booklet as of the file.
  command = "cd '" + folder.string() + "' && '" + booklet +
            "' pdf --deterministic-id - < trial.pdf 2>/dev/null > a.pdf && '" + booklet +
            "' pdf --deterministic-id trial.pdf -o b.pdf >/dev/null && cmp -s a.pdf b.pdf";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
