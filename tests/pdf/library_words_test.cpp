// What the PDF library throws reaches the user in the command's words, one
// sentence for each kind of failure, naming the file.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <qpdf/QPDFExc.hh>
#include <stdexcept>
#include <string>

#include "base/error.h"
#include "pdf/pdf_objects.h"

namespace {

// One failure of the library: `what` labels the trace, `role` says whether the file was being read
// or written, `fails` throws, and `said` is the whole message the command must give.
struct Case {
  const char* what;
  PdfRole role;
  std::function<void()> fails;
  std::string said;
};

TEST(LibraryWords, EachFailureOfTheLibraryIsOneSentenceThatNamesTheFile) {
  // The advice that ends each message about a damaged file that was being read; the password case
  // words its own advice.
  const std::string kSaveAgain =
      ": open it in a PDF viewer, print or save it as a new PDF, and name that one";
  // Each message names the file given to InCommandWords, "s.pdf", even where the library names
  // "b.pdf"; the byte in "bad\x01key" comes out as "?", and a password failure while writing reads
  // as a plain "cannot write".
  const Case kCases[] = {
      {"a password", PdfRole::kRead,
       [] { throw QPDFExc(qpdf_e_password, "s.pdf", "", 0, "invalid password"); },
       "s.pdf is protected by a password: open it with the password in a PDF viewer, print it "
       "to a new PDF, and name that one"},
      {"damage found by the library", PdfRole::kRead,
       [] { throw QPDFExc(qpdf_e_damaged_pdf, "s.pdf", "object 4 0", 120, "bad\x01key"); },
       "s.pdf is damaged (bad?key)" + kSaveAgain},
      {"a password asked while writing", PdfRole::kWritten,
       [] { throw QPDFExc(qpdf_e_password, "b.pdf", "", 0, "no key"); },
       "cannot write s.pdf (no key)"},
      {"the library's own limit", PdfRole::kRead,
       [] { throw std::range_error("max object id is too high to create new objects"); },
       "s.pdf is damaged (max object id is too high to create new objects)" + kSaveAgain},
      {"a failure while writing", PdfRole::kWritten, [] { throw std::runtime_error("disk gone"); },
       "cannot write s.pdf (disk gone)"},
      {"no memory while reading", PdfRole::kRead, [] { throw std::bad_alloc(); },
       "not enough memory for s.pdf: close other programs and try again"},
      {"no memory while writing", PdfRole::kWritten, [] { throw std::bad_alloc(); },
       "not enough memory for s.pdf: close other programs and try again"},
      {"the command's own words", PdfRole::kRead,
       [] { throw CommandError("s.pdf has no pages", 2); }, "s.pdf has no pages"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      InCommandWords("s.pdf", c.role, c.fails);
      // Every case must end in a CommandError; returning normally fails it, and any other
      // exception escapes the loop.
      ADD_FAILURE() << "nothing was thrown";
    } catch (const CommandError& e) {
      // Compared whole, so nothing may be added to the sentence.
      EXPECT_EQ(std::string(e.what()), c.said);
    }
  }
}

}  // namespace
