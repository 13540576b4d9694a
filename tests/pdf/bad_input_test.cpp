// What `booklet pdf` does with a score it cannot make a booklet of, or a
// booklet it cannot write: exit status 2, a message that names the file,
// and nothing left behind in the folder, not even a temporary file; the
// score itself untouched. And the same score gives the same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "score_maker.h"
#include "test_files.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every file below the folder, with its bytes.
std::set<std::pair<std::string, std::string>> Contents(const fs::path& folder) {
  std::set<std::pair<std::string, std::string>> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    contents.insert({entry.path().lexically_relative(folder).string(),
                     entry.is_regular_file() ? Bytes(entry.path()) : "(folder)"});
  }
  return contents;
}

// Runs a shell command that makes a test file; fails the test when it fails.
void Make(const std::string& command) {
  int status = std::system(command.c_str());
  // qpdf's status 3: done, with warnings.
  ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3))
      << command;
}

// A bad case: what it makes in the folder beside the good score
// "score.pdf", the arguments after `booklet pdf` (with `{}` for the folder),
// and the file that the message must name.
struct BadCase {
  const char* what;
  std::function<void(const fs::path& folder)> make;
  std::vector<std::string> args;
  std::string named;
};

std::string InFolder(const std::string& text, const fs::path& folder) {
  std::string result = text;
  for (size_t at = result.find("{}"); at != std::string::npos; at = result.find("{}")) {
    result.replace(at, 2, folder.string());
  }
  return result;
}

const BadCase kBadCases[] = {
    {"not a PDF",
     [](const fs::path& f) { Write(f / "notes.pdf", "Notes for the concert: bring a stand.\n"); },
     {"{}/notes.pdf", "-o", "{}/out.pdf"},
     "{}/notes.pdf"},
    {"an empty file",
     [](const fs::path& f) { Write(f / "empty.pdf", ""); },
     {"{}/empty.pdf", "-o", "{}/out.pdf"},
     "{}/empty.pdf"},
    {"a file that is not there", [](const fs::path&) {}, {"{}/gone.pdf"}, "{}/gone.pdf"},
    {"a folder for a score",
     [](const fs::path& f) { fs::create_directory(f / "scores"); },
     {"{}/scores", "-o", "{}/out.pdf"},
     "{}/scores"},
    {"cut short after its header, before any page",
     [](const fs::path& f) {
       std::string bytes = Bytes(f / "score.pdf");
       Write(f / "cut.pdf", bytes.substr(0, bytes.find("obj") - 4));
     },
     {"{}/cut.pdf", "-o", "{}/out.pdf"},
     "{}/cut.pdf"},
    {"no pages",
     [](const fs::path& f) { Make("qpdf --empty " + (f / "none.pdf").string()); },
     {"{}/none.pdf", "-o", "{}/out.pdf"},
     "{}/none.pdf"},
    {"encrypted, with a password to open it",
     [](const fs::path& f) {
       Make("qpdf --encrypt user owner 256 -- " + (f / "score.pdf").string() + " " +
            (f / "locked.pdf").string());
     },
     {"{}/locked.pdf", "-o", "{}/out.pdf"},
     "{}/locked.pdf"},
    {"encrypted against printing, with no password to open it",
     [](const fs::path& f) {
       Make("qpdf --encrypt '' owner 256 --print=none -- " + (f / "score.pdf").string() + " " +
            (f / "noprint.pdf").string());
     },
     {"{}/noprint.pdf", "-o", "{}/out.pdf"},
     "{}/noprint.pdf"},
    {"a page too large for its half at its own size",
     [](const fs::path& f) {
       scores::WriteScore(f / "a3.pdf",
                          scores::Pages(3, scores::Sized(scores::kA3Width, scores::kA3Height)));
     },
     {"{}/a3.pdf", "-o", "{}/out.pdf", "--scale", "1", "--paper", "a4"},
     "{}/a3.pdf"},
    {"the output in a folder that is not there",
     [](const fs::path&) {},
     {"{}/score.pdf", "-o", "{}/missing/out.pdf"},
     "{}/missing/out.pdf"},
    {"the output below a file",
     [](const fs::path&) {},
     {"{}/score.pdf", "-o", "{}/score.pdf/out.pdf"},
     "{}/score.pdf/out.pdf"},
    {"the output a folder",
     [](const fs::path& f) { fs::create_directory(f / "booklets"); },
     {"{}/score.pdf", "-o", "{}/booklets"},
     "{}/booklets"},
    {"the output the score itself",
     [](const fs::path&) {},
     {"{}/score.pdf", "-o", "{}/score.pdf"},
     "{}/score.pdf"},
    {"the output the score by another path",
     [](const fs::path& f) { fs::create_directory(f / "sub"); },
     {"{}/score.pdf", "-o", "{}/sub/../score.pdf"},
     "{}/sub/../score.pdf"},
    {"the output the score by a link",
     [](const fs::path& f) { fs::create_symlink(f / "score.pdf", f / "link.pdf"); },
     {"{}/score.pdf", "-o", "{}/link.pdf"},
     "{}/link.pdf"},
    {"the output the score by a hard link",
     [](const fs::path& f) { fs::create_hard_link(f / "score.pdf", f / "same.pdf"); },
     {"{}/score.pdf", "-o", "{}/same.pdf"},
     "{}/same.pdf"},
};

TEST(BookletPdf, RefusesWhatItCannotDoAndLeavesNothingBehind) {
  const fs::path root = TestFolder();
  int number = 0;
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = root / std::to_string(++number);
    fs::create_directories(folder);
    scores::WriteScore(folder / "score.pdf", scores::A4Pages(10));
    c.make(folder);
    const auto before = Contents(folder);
    std::vector<std::string> args = {"pdf"};
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, folder));
    BookletRun run = RunBookletCommand(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(InFolder(c.named, folder)), std::string::npos)
        << "the message does not name " << InFolder(c.named, folder) << ":\n"
        << run.err;
    EXPECT_EQ(run.err.rfind("booklet pdf: ", 0), 0u) << run.err;
    // Nothing new, nothing changed: neither a booklet, nor a temporary
    // file, nor the score.
    EXPECT_EQ(Contents(folder), before);
    // Nothing beside the folder either.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), number);
  }
}

// With --deterministic-id, the same score and options give the same bytes;
// the trial always does.
TEST(BookletPdf, TheSameScoreGivesTheSameBytes) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "score.pdf", scores::MixedSizes(13));
  for (const char* name : {"one.pdf", "two.pdf"}) {
    BookletRun run = RunBookletCommand({"pdf", (folder / "score.pdf").string(), "-o",
                                        (folder / name).string(), "--signature", "2", "--gutter",
                                        "3", "--creep", "1", "--other-edge", "--deterministic-id"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = RunBookletCommand({"trial", "-o", (folder / (std::string("trial-") + name)).string()});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  EXPECT_EQ(Bytes(folder / "one.pdf"), Bytes(folder / "two.pdf"));
  EXPECT_EQ(Bytes(folder / "trial-one.pdf"), Bytes(folder / "trial-two.pdf"));
  EXPECT_EQ(QpdfCheck(folder / "one.pdf"), "");
  EXPECT_EQ(QpdfCheck(folder / "trial-one.pdf"), "");
}

// The two halves of the ID in a written file's trailer, in hex.
std::pair<std::string, std::string> FileId(const std::string& bytes) {
  size_t at = bytes.rfind("/ID [<");
  if (at == std::string::npos) return {};
  std::string id = bytes.substr(at + 6, bytes.find(">]", at) - at - 6);
  size_t middle = id.find("><");
  if (middle == std::string::npos) return {};
  return {id.substr(0, middle), id.substr(middle + 2)};
}

// With --deterministic-id, anything else than the same score and options,
// down to one letter that a page draws, gives the booklet another ID; a
// score with an ID of its own keeps its first half, as a new version of the
// same document.
TEST(BookletPdf, AnotherScoreOrOptionGivesAnotherId) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "made.pdf", scores::MixedSizes(13));
  // Its drawing written out plain, so that a letter of it can be changed.
  std::string said;
  ASSERT_EQ(test_files::Run("qpdf --stream-data=uncompress " +
                                test_files::Quoted((folder / "made.pdf").string()) + " " +
                                test_files::Quoted((folder / "score.pdf").string()),
                            &said),
            0)
      << said;
  std::string score = Bytes(folder / "score.pdf");
  // The same score without an ID, blanked out where it stands in the
  // trailer, after every object, so that nothing moves.
  std::string no_id = score;
  size_t id = no_id.rfind("/ID [<");
  ASSERT_NE(id, std::string::npos);
  const size_t id_length = no_id.find(">]", id) + 2 - id;
  std::string short_id = no_id;
  no_id.replace(id, id_length, id_length, ' ');
  Write(folder / "no-id.pdf", no_id);
  // And with an ID of two bytes, as some programs write.
  std::string two_bytes = "/ID [<abcd><abcd>]";
  short_id.replace(id, id_length, two_bytes + std::string(id_length - two_bytes.size(), ' '));
  Write(folder / "short-id.pdf", short_id);
  size_t letter = score.find(") Tj");
  ASSERT_NE(letter, std::string::npos);
  score[letter - 1] = score[letter - 1] == 'x' ? 'y' : 'x';
  Write(folder / "changed.pdf", score);
  struct Case {
    const char* named;
    const char* score;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"the score without an ID", "no-id.pdf", {}},
      {"the score with an ID", "score.pdf", {}},
      {"the score with a short ID", "short-id.pdf", {}},
      {"one letter of a page changed", "changed.pdf", {}},
      {"a gutter", "score.pdf", {"--gutter", "3"}},
      {"turned on the other edge", "score.pdf", {"--other-edge"}},
      {"a booklet made again", "booklet-1.pdf", {}},
  };
  // The whole ID: a score's own first half is kept, and the library's
  // digest of what it writes leaves out the ID itself.
  std::set<std::pair<std::string, std::string>> seen;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.named);
    const fs::path booklet = folder / ("booklet-" + std::to_string(i) + ".pdf");
    std::vector<std::string> args = {"pdf", (folder / c.score).string(), "-o", booklet.string(),
                                     "--deterministic-id"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    BookletRun run = RunBookletCommand(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(QpdfCheck(booklet), "");
    auto [first, second] = FileId(Bytes(booklet));
    EXPECT_EQ(second.size(), 32u) << second;
    EXPECT_TRUE(seen.insert({first, second}).second) << "the ID " << first << second << " again";
    // A score without an ID gives a booklet whose ID is new through and
    // through.
    auto [score_first, score_second] = FileId(Bytes(folder / c.score));
    EXPECT_EQ(first, score_first.empty() ? second : score_first);
  }
}

// Sets an environment variable, or unsets it for nullptr, for as long as it
// lives; then puts back what was there.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    const char* was = std::getenv(name);
    if (was != nullptr) was_ = was;
    value == nullptr ? unsetenv(name) : setenv(name, value, 1);
  }
  ~Environment() { was_ ? setenv(name_, was_->c_str(), 1) : unsetenv(name_); }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// Without --deterministic-id each booklet gets a new ID, as the library
// gives any file it writes: under another name, or under the same name a
// moment later. With it, or with SOURCE_DATE_EPOCH set as reproducible
// builds set it, the same score and options give the same bytes, whatever
// the booklet is named; and a locked score keeps its lock all the same.
TEST(BookletPdf, EachBookletGetsANewIdUnlessTheSameBytesAreAskedFor) {
  const fs::path folder = TestFolder();
  scores::WriteScore(folder / "score.pdf", scores::A4Pages(6));
  Environment unset("SOURCE_DATE_EPOCH", nullptr);
  auto make = [&](const std::string& score, const std::string& name,
                  const std::vector<std::string>& options) {
    std::vector<std::string> args = {"pdf", (folder / score).string(), "-o",
                                     (folder / name).string()};
    args.insert(args.end(), options.begin(), options.end());
    BookletRun run = RunBookletCommand(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(QpdfCheck(folder / name), "");
    return Bytes(folder / name);
  };
  const std::string first = make("score.pdf", "one.pdf", {});
  const std::time_t written = std::time(nullptr);
  const std::string other = make("score.pdf", "two.pdf", {});
  EXPECT_NE(FileId(first).second, FileId(other).second) << "another name, the same ID";
  // The library's ID changes with the second it is made in.
  while (std::time(nullptr) == written) usleep(20000);
  const std::string again = make("score.pdf", "one.pdf", {});
  EXPECT_NE(FileId(first).second, FileId(again).second) << "a moment later, the same ID";
  EXPECT_EQ(FileId(first).first, FileId(again).first) << "the score's own ID, kept";

  const std::string same = make("score.pdf", "same-1.pdf", {"--deterministic-id"});
  EXPECT_EQ(make("score.pdf", "same-2.pdf", {"--deterministic-id"}), same);
  {
    Environment epoch("SOURCE_DATE_EPOCH", "1700000000");
    EXPECT_EQ(make("score.pdf", "epoch.pdf", {}), same);
  }
  EXPECT_NE(FileId(same).second, FileId(first).second);

  std::string said;
  ASSERT_EQ(test_files::Run("qpdf --encrypt '' owner 256 --modify=none -- " +
                                test_files::Quoted((folder / "score.pdf").string()) + " " +
                                test_files::Quoted((folder / "locked.pdf").string()),
                            &said),
            0)
      << said;
  make("locked.pdf", "locked-booklet.pdf", {"--deterministic-id"});
  std::string lock;
  std::string kept;
  EXPECT_EQ(
      test_files::Run(
          "qpdf --show-encryption " + test_files::Quoted((folder / "locked.pdf").string()), &lock),
      0);
  EXPECT_EQ(test_files::Run("qpdf --show-encryption " +
                                test_files::Quoted((folder / "locked-booklet.pdf").string()),
                            &kept),
            0);
  EXPECT_NE(lock.find("modify anything: not allowed"), std::string::npos) << lock;
  EXPECT_EQ(kept, lock);
}

}  // namespace
