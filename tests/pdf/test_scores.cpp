/*
 * Builds the page lists that the booklet tests feed to the score maker, engraves the LilyPond
 * score, and runs qpdf's check. Each page-list maker passes a lambda to Made, which picks a size,
 * turn and boxes from the page's index, so the variants repeat in a fixed cycle. EngravedScore
 * keeps one engraving per source text in a folder named by its hash, and serialises callers with
 * an exclusive flock on a file there. Run and Quoted are shared by the engraving and by QpdfCheck
 * to call the external programs through the shell.
 */
#include "test_scores.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "command/command.h"

namespace scores {

namespace {

// `count` pages, page i (from 0) as `page(i)` makes it.
std::vector<PageShape> Made(int count, const std::function<PageShape(int)>& page) {
  std::vector<PageShape> pages;
  for (int i = 0; i < count; ++i) pages.push_back(page(i));
  return pages;
}

// Each embedded single quote becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a command; returns its exit status and, in `output`, what it printed
// on both of its outputs.
int Run(const std::string& command, std::string* output) {
  // Standard error is merged into the pipe, so the output holds both streams; a failed popen
  // throws rather than returning a status.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, read);
  int status = pclose(pipe);
  // A command ended by a signal counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::vector<PageShape> A4Pages(int count) { return Pages(count); }

std::vector<PageShape> LetterPages(int count) {
  return Pages(count, Sized(kLetterWidth, kLetterHeight));
}

std::vector<PageShape> MixedSizes(int count) {
  const PageShape sizes[] = {Sized(kA4Width, kA4Height), Sized(kLetterWidth, kLetterHeight),
                             Sized(kA5Width, kA5Height), Sized(kA3Height, kA3Width),
                             Sized(kA4Height, kA4Width)};
  // The index cycles the five sizes: with a count of 7 the pages are A4, letter, A5, A3 landscape,
  // A4 landscape, then A4 and letter again.
  return Made(count, [&](int i) { return sizes[i % 5]; });
}

std::vector<PageShape> TurnedPages(int count) {
  // Turned by a quarter, a portrait page shows lying landscape, and a
  // landscape one stands portrait.
  return Made(count, [](int i) {
    // Pages 0–3 of every eight are portrait and 4–7 landscape, while the turn cycles 0, 90, 180,
    // 270, so page 5 is landscape A4 turned 90.
    PageShape page = i % 8 < 4 ? Sized(kA4Width, kA4Height) : Sized(kA4Height, kA4Width);
    page.rotate = 90 * (i % 4);
    return page;
  });
}

std::vector<PageShape> CroppedPages(int count) {
  return Made(count, [](int i) {
    PageShape page;
    // Pages 2, 5, 8… are turned 90.
    page.rotate = i % 3 == 2 ? 90 : 0;
    page.crop = Rect{45, 60, page.width - 35, page.height - 70};
    return page;
  });
}

std::vector<PageShape> TrimmedPages(int count) {
  return Made(count, [](int i) {
    PageShape page = i % 2 == 0 ? Sized(kA4Width, kA4Height) : Sized(kLetterWidth, kLetterHeight);
    // Sizes alternate A4 and letter, and pages 1, 4, 7… are turned 270, so page 1 is letter turned
    // 270.
    page.rotate = i % 3 == 1 ? 270 : 0;
    page.crop = Rect{9, 9, page.width - 9, page.height - 9};
    page.trim = Rect{27, 36, page.width - 27, page.height - 27};
    return page;
  });
}

std::filesystem::path EngravedScore(const std::filesystem::path& work) {
  const std::filesystem::path source =
      std::filesystem::path(BOOKLET_SOURCE_DIR) / "tests" / "pdf" / "engraved_score.ly";
  std::ifstream in(source, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + source.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::filesystem::path folder =
      work / "engraved" / std::to_string(std::hash<std::string>()(text));
  const std::filesystem::path score = folder / "engraved_score.pdf";
  std::filesystem::create_directories(folder);
  // One engraving at a time; a test that waited finds the score made.
  int lock = open((folder / "lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0)
    throw std::runtime_error("cannot lock " + folder.string());
  // Closing the descriptor drops the lock on every return and throw.
  std::unique_ptr<int, void (*)(int*)> unlock(&lock, [](int* file) { close(*file); });
  // Checked only while locked, so a caller that waited returns the score the holder made.
  if (std::filesystem::exists(score)) return score;
  const std::filesystem::path made = folder / "engraving";
  // Clears what an interrupted engraving left behind.
  std::filesystem::remove_all(made);
  std::filesystem::create_directories(made);
  std::string output;
  int status = Run("lilypond -dno-point-and-click -o " +
                       Quoted((made / "engraved_score").string()) + " " + Quoted(source.string()),
                   &output);
  if (status != 0 || !std::filesystem::exists(made / "engraved_score.pdf")) {
    throw std::runtime_error("lilypond could not engrave " + source.string() + ":\n" + output);
  }
  // The score appears only once complete, so the check above never finds a partial file.
  std::filesystem::rename(made / "engraved_score.pdf", score);
  std::filesystem::remove_all(made);
  return score;
}

}  // namespace scores

std::string QpdfCheck(const std::filesystem::path& file) {
  std::string output;
  int status = scores::Run("qpdf --check " + scores::Quoted(file.string()), &output);
  // Any nonzero exit status yields the status and qpdf's output.
  return status == 0 ? "" : "qpdf --check exited with " + std::to_string(status) + ":\n" + output;
}
