// A printer's profile: the file a person reads and edits, one for each
// printer, written whole or not at all. Each test keeps its profiles in a
// folder of its own, as XDG_CONFIG_HOME.
#include "print/printer_profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "error_of.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// Points the profiles at the test's own folder, and puts the environment
// back after the test.
class ProfileTest : public testing::Test {
 protected:
  // Records XDG_CONFIG_HOME and then HOME, in that order, keeping nullopt for a variable that is
  // unset. TearDown can then unset such a variable instead of setting it to an empty string. HOME
  // is saved as well because the folder test sets it.
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    // The config folder is only named here, not created, so saving must make it and loading must
    // cope with its absence.
    config_ = TestFolder() / "config";
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  void TearDown() override {
    const char* names[] = {"XDG_CONFIG_HOME", "HOME"};
    // The index into saved_ matches names because both list the two variables in the same order as
    // SetUp's loop.
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(names[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(names[i]);
      }
    }
  }

  // The profiles' folder is "booklet" under the config home, which the folder test checks against
  // ProfileFolder().
  fs::path Folder() const { return config_ / "booklet"; }

  // Writes a profile file by hand, as a user who edits it.
  fs::path Write(const std::string& printer, const std::string& text) {
    // Writing by hand skips SaveProfile, so the folder that a save would make is made here first.
    fs::create_directories(Folder());
    fs::path path = ProfilePath(printer);
    // Binary mode keeps the text's bytes exactly as given, such as the \r\n line ends of the
    // edited-file test.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path config_;
  std::vector<std::optional<std::string>> saved_;
};

// Sets the two-pass fields, a run size and an output bin, so that a round trip through the file
// must keep each of them.
PrinterProfile TwoPassProfile(const std::string& printer) {
  PrinterProfile profile;
  profile.printer = printer;
  profile.twoPasses = true;
  profile.stackBack = StackBack::TurnedRound;
  profile.backwardsSecond = true;
  profile.runSheets = 120;
  profile.outputBin = "face-down";
  return profile;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ProfileTest, EveryProfileComesBackAsItWasWrittenUnderANameOfItsOwn) {
  // name of the printer, and a profile of each kind
  // Two names too long for a file name, alike but for their last letter.
  std::string kLong;
  // Each "ü" is two bytes in UTF-8, so kLong is 200 bytes and kLong + "y" is 201. Both must still
  // get distinct file names shorter than 220 bytes.
  for (int i = 0; i < 100; ++i) kLong += "ü";
  const std::vector<std::string> kNames = {
      "Office_Laser", "Office Laser",  "a/b",     "a%2Fb", "..",        ".hidden", "a\\b",
      "ÜberDruck",    "it's \"mine\"", "x#y = z", kLong,   kLong + "y", "*",
  };
  std::vector<PrinterProfile> profiles;
  for (const std::string& name : kNames) {
    // Each name is saved twice, with two different profiles. The second save replaces the first
    // one's file, so files ends with one path per name.
    PrinterProfile one = DefaultProfile(name, true);
    one.flip = FlipEdge::Long;
    one.otherEdge = true;
    profiles.push_back(one);
    profiles.push_back(TwoPassProfile(name));
  }
  std::set<fs::path> files;
  for (const PrinterProfile& profile : profiles) {
    SCOPED_TRACE(profile.printer);

    ASSERT_NO_THROW(SaveProfile(profile));
    fs::path path = ProfilePath(profile.printer);
    EXPECT_EQ(path.parent_path(), Folder());
    // No file name starts with a dot, so names such as ".." and ".hidden" are neither hidden nor
    // able to leave the folder.
    EXPECT_NE(path.filename().string()[0], '.');
    EXPECT_LT(path.filename().string().size(), 220u);
    files.insert(path);
    std::optional<PrinterProfile> loaded = LoadProfile(profile.printer);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, profile);
  }
  // There are 13 names and there must be 13 distinct paths. Names that differ only by a space
  // against an underscore, or by a slash against its percent form, must not share a file.
  EXPECT_EQ(files.size(), kNames.size());
  // Nothing but the profiles: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()),
            static_cast<long>(kNames.size()));
}

TEST_F(ProfileTest, TheFileSaysWhatWroteItAndReadsInWords) {
  ASSERT_NO_THROW(SaveProfile(TwoPassProfile("it's mine")));
  // The quoted name closes the quote before the apostrophe, escapes it, and reopens the quote, so
  // the line can be pasted into a shell as it stands.
  std::string text = Read(ProfilePath("it's mine"));
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "# Written by booklet trial --printer 'it'\\''s mine'; run it again to make this "
            "file anew.");
  for (const char* line :
       {"\nprinter = it's mine\n", "\npasses = two\n", "\nflip on = short edge\n",
        "\nstack back = as it came out, then turned round\n", "\nfirst pass backwards = no\n",
        "\nsecond pass backwards = yes\n", "\nsheets in a run = 120\n",
        "\noutput bin = face-down\n"}) {
    // Each expected line is wrapped in line breaks, so it must match a whole line and not part of
    // a longer one.
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
}

TEST_F(ProfileTest, AFileThatAPersonEditedIsRead) {
  // The text has \r\n endings, blank lines, indented comments, upper case in keys and values, and
  // spaces around "=". Its last line has no line break.
  Write("Office",
        "# my own notes\r\n"
        "\r\n"
        "   Printer   =   Office  \r\n"
        "PASSES = Two\r\n"
        "flip on = Long Edge\r\n"
        "  # indented comment\n"
        "turn the backs = YES\n"
        "stack back = Turned over on its short edge, then turned round\n"
        "first pass backwards = yes\n"
        "second pass backwards = no");  // no line break at the end
  std::optional<PrinterProfile> profile = LoadProfile("Office");
  ASSERT_TRUE(profile);
  // Written before the run's size and the output bin were kept: the default
  // run, and no output bin.
  PrinterProfile expected{"Office", true,  FlipEdge::Long,    true, StackBack::TurnedOverRound,
                          true,     false, kDefaultRunSheets, ""};
  EXPECT_EQ(*profile, expected);
}

TEST_F(ProfileTest, ADamagedFileIsNamedWithTheLineItCannotUnderstand) {
  const std::string kGood =
      "printer = P\npasses = one\nflip on = short edge\nturn the backs = no\n"
      "stack back = turned over on its short edge\nfirst pass backwards = no\n"
      "second pass backwards = no\n";
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = kGood;
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    std::string text;
    std::string error;  // after "FILE, line "
  };
  const Case kCases[] = {
      {replaced("passes = one", "passes = three"), "2: passes is \"three\": it takes one or two"},
      {replaced("flip on = short edge", "flip on = short"),
       "3: flip on is \"short\": it takes short edge or long edge"},
      {replaced("turn the backs = no", "turn the backs = maybe"),
       "4: turn the backs is \"maybe\": it takes yes or no"},
      {replaced("stack back = turned over on its short edge", "stack back = upside down"),
       "5: stack back is \"upside down\": it takes turned over on its short edge, turned over on "
       "its short edge, then turned round, as it came out, not turned over or as it came out, "
       "then turned round"},
      {replaced("flip on", "flip"), "3: \"flip\" is not a setting of a printer's profile"},
      {replaced("turn the backs = no", "turn the backs"),
       "4: \"turn the backs\" is not a \"setting = value\" line"},
      {kGood + "passes = two\n", "8: passes is set twice (first on line 2)"},
      {replaced("second pass backwards = no\n", ""),
       "7: the file ends without a line \"second pass backwards = ...\""},
      // A file cut short in the middle of a line.
      {kGood.substr(0, 81), "5: stack back is \"tu\": it takes"},
      {kGood + "sheets in a run = 0\n",
       "8: sheets in a run is \"0\": it takes a number of sheets from 1 to 5000"},
      {kGood + "sheets in a run = fifty\n", "8: sheets in a run is \"fifty\""},
      {kGood + "output bin = face up\n",
       "8: output bin is \"face up\": it takes the name of one of the printer's output bins"},
      {replaced("printer = P", "printer = Q"), "\"Q\", not of \"P\""},
      {replaced("printer = P", "printer ="), "1: printer has no name"},
      {std::string("\x1b[2J\x01junk", 9), "1: \"?[2J?junk\" is not a \"setting = value\" line"},
      {"", "1: the file ends without a line \"printer = ...\""},
  };
  // Every case reuses printer P's file, and each Write replaces the text of the one before.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    fs::path path = Write("P", c.text);
    std::string error = ErrorOf([] { LoadProfile("P"); });
    // rfind with position 0 checks that the error begins with the file's path, before its ", line
    // N" part.
    EXPECT_EQ(error.rfind(path.string(), 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Once the damaged cases are done, the good text loads from the same path. The errors came from
  // the text, not from where the file lies.
  Write("P", kGood);
  EXPECT_TRUE(LoadProfile("P"));
}

TEST_F(ProfileTest, AHugeFileIsNotReadAsAProfile) {
  // 200 * 1024 gives 204800 bytes of comment characters. The file would parse as nothing, but the
  // size check refuses it first, as the exact message shows.
  std::string text(200 * 1024, '#');
  fs::path path = Write("P", text);
  EXPECT_EQ(ErrorOf([] { LoadProfile("P"); }),
            path.string() + ": is not a printer's profile: it is 204800 bytes long");
}

TEST_F(ProfileTest, APrinterWithoutAProfileHasNoneAndNoError) {
  // No profiles' folder exists yet. A single load gives nullopt, and the listing gives empty
  // lists, both without an error.
  EXPECT_FALSE(LoadProfile("Office"));
  AllProfiles all = LoadAllProfiles();
  EXPECT_TRUE(all.profiles.empty());
  EXPECT_TRUE(all.unreadable.empty());
}

TEST_F(ProfileTest, AProfileIsWrittenIntoFoldersThatDoNotExistYet) {
  fs::path deep = config_ / "not" / "yet";
  // Neither "not" nor "yet" exists under the config folder, so the save must create the whole
  // chain of folders.
  setenv("XDG_CONFIG_HOME", deep.c_str(), 1);
  ASSERT_NO_THROW(SaveProfile(DefaultProfile("P", true)));
  EXPECT_TRUE(fs::is_regular_file(deep / "booklet" / "P.profile"));
}

TEST_F(ProfileTest, AProfileThatCannotBeWrittenLeavesTheOldOneAndNoTemporaryFile) {
  ASSERT_NO_THROW(SaveProfile(DefaultProfile("P", true)));
  // The old profile stays whole when the new one cannot be written: here,
  // a folder stands where its file would go.
  fs::create_directories(ProfilePath("Q"));
  std::string error = ErrorOf([] { SaveProfile(DefaultProfile("Q", true)); });
  EXPECT_EQ(error.rfind("cannot write " + ProfilePath("Q") + ": it is a folder", 0), 0u) << error;
  // The two entries are P's profile and the folder that blocks Q, so the failed write left no
  // temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2);
  // A folder that cannot be made.
  setenv("XDG_CONFIG_HOME", ProfilePath("P").c_str(), 1);
  error = ErrorOf([] { SaveProfile(DefaultProfile("P", true)); });
  EXPECT_NE(error.find(": cannot be made: "), std::string::npos) << error;
  setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  // With the config home put back, P's profile still loads after both failures.
  EXPECT_TRUE(LoadProfile("P"));
}

TEST_F(ProfileTest, ANameTheFileCannotKeepIsRefused) {
  // These names cannot be stored unchanged on one line. They are: an empty name, one whose line
  // break would add a second printer line, leading or trailing whitespace that reading trims, and
  // a carriage return.
  for (const std::string& name :
       {std::string(""), std::string("a\nprinter = b"), std::string(" Office"),
        std::string("Office\t"), std::string("a\rb")}) {
    SCOPED_TRACE(name);
    std::string error = ErrorOf([&] { SaveProfile(DefaultProfile(name, true)); });
    EXPECT_NE(error.find("cannot keep the name"), std::string::npos) << error;
  }
  // The names are refused before anything is created, not even the folder.
  EXPECT_FALSE(fs::exists(Folder()));
}

// Writers that save two profiles of one printer over and over, and a reader
// that reads it meanwhile: every read finds one of them, whole.
TEST_F(ProfileTest, RunsWritingOneProfileAtOnceNeverTearIt) {
  const PrinterProfile kOne = DefaultProfile("Shared", true);
  const PrinterProfile kTwo = TwoPassProfile("Shared");
  ASSERT_NO_THROW(SaveProfile(kOne));
  std::atomic<bool> writing = true;
  std::atomic<int> failures = 0;
  std::vector<std::thread> writers;
  // Four writers save 300 times each. Because of (i + w) % 2, alternate writers begin with
  // different profiles, so saves of both profiles overlap.
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 300; ++i) {
        if (!ErrorOf([&] { SaveProfile((i + w) % 2 ? kOne : kTwo); }).empty()) ++failures;
      }
    });
  }
  std::thread reader([&] {
    int reads = 0;
    // The reader goes on while the writers run, and for at least 100 reads, so it still reads if
    // the writers finish first.
    while (writing || reads < 100) {
      std::optional<PrinterProfile> read;
      std::string why = ErrorOf([&] { read = LoadProfile("Shared"); });
      // A load that throws leaves read empty, and why holds its message. A torn file would give
      // neither profile.
      if (!read || (*read != kOne && *read != kTwo)) {
        ++failures;
        ADD_FAILURE() << "read " << (read ? "another profile" : why);
      }
      ++reads;
    }
  });
  for (std::thread& writer : writers) writer.join();
  writing = false;
  reader.join();
  EXPECT_EQ(failures, 0);
  // Only Shared's file remains after 1200 saves and the concurrent reads.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

TEST_F(ProfileTest, EveryProfileIsListedAndTheDamagedOnesNamed) {
  for (const char* name : {"b", "a/x", "C"}) {
    ASSERT_NO_THROW(SaveProfile(DefaultProfile(name, true)));
  }
  fs::path damaged = Write("d", "printer = d\npasses = 2\n");
  // A profile copied to another printer's file: its name inside says whose
  // it is.
  fs::copy_file(ProfilePath("b"), Folder() / "e.profile");
  // A file without the .profile ending is neither listed nor reported, as the count of two errors
  // shows.
  std::ofstream(Folder() / "notes.txt") << "not a profile";
  AllProfiles all = LoadAllProfiles();
  const std::vector<std::string>& errors = all.unreadable;
  std::vector<std::string> names;
  for (const PrinterProfile& profile : all.profiles) names.push_back(profile.printer);
  // The profiles are sorted by printer name in byte order, upper case first, so "C" comes before
  // "a/x" and "b".
  EXPECT_EQ(names, (std::vector<std::string>{"C", "a/x", "b"}));
  ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);
  EXPECT_EQ(errors[0], damaged.string() + ", line 2: passes is \"2\": it takes one or two");
  EXPECT_EQ(errors[1], (Folder() / "e.profile").string() +
                           ": holds the profile of \"b\", which belongs in " + ProfilePath("b"));
}

TEST_F(ProfileTest, AForgottenProfileIsGone) {
  ASSERT_NO_THROW(SaveProfile(DefaultProfile("a/b", true)));
  EXPECT_TRUE(ForgetProfile("a/b"));
  EXPECT_FALSE(LoadProfile("a/b"));
  // A second forget finds no file and returns false instead of failing.
  EXPECT_FALSE(ForgetProfile("a/b"));
}

TEST_F(ProfileTest, TheFolderIsWhereTheUsersConfigurationGoes) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* folder;
  };
  const Case kCases[] = {
      {"/x/config", "/home/u", "/x/config/booklet"},
      {nullptr, "/home/u", "/home/u/.config/booklet"},
      {"", "/home/u", "/home/u/.config/booklet"},
      {"relative/config", "/home/u", "/home/u/.config/booklet"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg) {
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    // HOME is overwritten in each case. TearDown restores it from the value SetUp saved.
    setenv("HOME", c.home, 1);
    EXPECT_EQ(ProfileFolder(), c.folder);
  }
}

}  // namespace
