// A sweep of damage: a small score cut short every few bytes, and with
// bytes changed at random places (seeded, so that every run makes the same
// variants). Each variant either becomes a booklet that qpdf's check reads,
// or is refused with exit status 2 and a message that names the score and
// says why (not a PDF, no page tree, no pages, a password, printing
// forbidden): nothing else, no crash, no hang, and nothing left in the
// folder but the score and its booklet. The counts are printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "test_files.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;
using test_files::Bytes;
using test_files::Quoted;
using test_files::Write;

// Every cut keeps this many more bytes than the one before.
constexpr size_t kCutEvery = 23;
// Variants with bytes changed at random, 1 to kMostChanged of them each.
constexpr int kChangedVariants = 160;
constexpr int kMostChanged = 3;
// A variant that takes longer than this hangs: the test's process ends.
constexpr unsigned kSecondsEach = 20;

// Why a refusal refused, from its message; "" for a reason that names none
// of the refusals that no tool could do better on.
std::string Reason(const std::string& message) {
  static const std::pair<const char*, const char*> kReasons[] = {
      {"is not a PDF file", "not a PDF"},
      {"no pages can be found", "no page tree"},
      {"has no pages", "no pages"},
      {"protected by a password", "a password"},
      {"does not allow printing", "printing forbidden"},
  };
  for (const auto& [said, reason] : kReasons) {
    if (message.find(said) != std::string::npos) return reason;
  }
  return "";
}

std::vector<std::string> Variants(const std::string& score) {
  std::vector<std::string> variants;
  for (size_t size = 1; size < score.size(); size += kCutEvery) {
    variants.push_back(score.substr(0, size));
  }
  std::mt19937 random(20240617);
  std::uniform_int_distribution<size_t> where(0, score.size() - 1);
  std::uniform_int_distribution<int> count(1, kMostChanged);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < kChangedVariants; ++i) {
    std::string variant = score;
    for (int changes = count(random); changes > 0; --changes) {
      variant[where(random)] = static_cast<char>(byte(random));
    }
    variants.push_back(variant);
  }
  return variants;
}

TEST(DamageSweep, EveryVariantIsABookletOrARefusalThatNamesTheScore) {
  const fs::path folder = TestFolder();
  const fs::path intact = folder.parent_path() / (folder.filename().string() + "-score.pdf");
  // Turned and cropped pages, an annotation to print: the parts of a score
  // that the booklet reads.
  std::vector<scores::PageShape> pages = scores::CroppedPages(3);
  pages[1].rotate = 90;
  scores::WriteScore(intact, pages);
  const std::string score = Bytes(intact);
  fs::remove(intact);
  const fs::path damaged = folder / "score.pdf";
  const fs::path booklet = folder / "booklet.pdf";
  std::map<std::string, int> refused;
  int made = 0;
  int checkedWithWarnings = 0;
  std::vector<std::string> variants = Variants(score);
  for (size_t i = 0; i < variants.size(); ++i) {
    SCOPED_TRACE("variant " + std::to_string(i) + " of " + std::to_string(variants.size()) +
                 (i * kCutEvery < score.size() ? ", cut short" : ", bytes changed"));
    Write(damaged, variants[i]);
    alarm(kSecondsEach);
    BookletRun run = RunBookletCommand({"pdf", damaged.string(), "-o", booklet.string()});
    alarm(0);
    if (run.status == 0) {
      ++made;
      std::string said;
      int status = test_files::Run("qpdf --check " + Quoted(booklet.string()), &said);
      // 3: read, with warnings (a stream passed on as the score has it).
      EXPECT_TRUE(status == 0 || status == 3) << said;
      checkedWithWarnings += status == 3;
      EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"booklet.pdf", "score.pdf"}));
      fs::remove(booklet);
    } else {
      ASSERT_EQ(run.status, 2) << run.err;
      EXPECT_EQ(run.err.rfind("booklet pdf: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(damaged.string()), std::string::npos) << run.err;
      std::string reason = Reason(run.err);
      EXPECT_NE(reason, "") << "refused for none of the reasons that no tool could do better on: "
                            << run.err;
      ++refused[reason.empty() ? "other: " + run.err.substr(0, 160) : reason];
      EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"score.pdf"}));
    }
    if (testing::Test::HasFatalFailure()) return;
  }
  std::string counts;
  for (const auto& [reason, count] : refused) {
    counts += "\n  refused, " + reason + ": " + std::to_string(count);
  }
  std::printf(
      "%zu variants of a %zu-byte score: %d booklets (%d that qpdf's check reads with "
      "warnings)%s\n",
      variants.size(), score.size(), made, checkedWithWarnings, counts.c_str());
}

}  // namespace
