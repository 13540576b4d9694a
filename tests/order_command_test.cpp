// `booklet order`: what it prints and how it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "order.h"
#include "sequence/batches.h"

namespace {

// What one in-process run of `booklet order` left behind: its exit status and what it wrote to
// each stream.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Calls RunOrder with string streams in place of the standard ones, so a test can compare the
// printed text exactly.
Result Order(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  int status = RunOrder(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(OrderCommand, PrintsTheSequence) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // With --batches each batch prints on its own line: 40 pages give lines of 16, 12 and 12 page
  // numbers. Zero pages still print a newline.
  const Case cases[] = {
      {{"--pages", "10", "--blank", "10", "--pass", "first"}, "10,1,10,3,8,5\n"},
      {{"--pages", "10", "--pass", "second"}, "2,10,4,9,6,7\n"},  // blank page defaults to N
      {{"--pages", "8", "--backwards"}, "4,5,6,3,2,7,8,1\n"},
      {{"--pages", "16", "--batches"}, "16,1,2,15,14,3,4,13,12,5,6,11,10,7,8,9\n"},
      {{"--pages", "40", "--batches"},
       "40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33\n32,9,10,31,30,11,12,29,28,13,14,27\n"
       "26,15,16,25,24,17,18,23,22,19,20,21\n"},
      {{"--pages", "0"}, "\n"},
  };
  for (const Case& c : cases) {
    Result r = Order(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A whole sequence of 181 pages gets status 1 and advice to print in two duplex passes. One pass
// of 332 pages still prints, while 333 with batches is refused even as one pass.
TEST(OrderCommand, RefusesASequenceTooLong) {
  Result r = Order({"--pages", "181"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Print the booklet in two duplex passes"), std::string::npos);
  EXPECT_EQ(Order({"--pages", "332", "--pass", "first"}).status, 0);
  Result duplex = Order({"--pages", "333", "--pass", "first", "--batches"});
  EXPECT_EQ(duplex.status, 1);
  EXPECT_NE(duplex.err.find("even one duplex pass"), std::string::npos);
}

TEST(OrderCommand, BadArgumentsGetTheUsage) {
  // Missing values, values that are not numbers, negative or too large, and unknown flags each
  // give status 2 and the usage, apart from the status 1 for a sequence too long.
  const std::vector<std::string> cases[] = {
      {},
      {"--pages"},
      {"--pages", "ten"},
      {"--pages", "-1"},
      {"--pages", "32768"},
      {"--pages", "10", "--pass", "double"},
      {"--pages", "10", "--blank", "40000"},
      {"--pages", "10", "--blank"},
      {"--pages", "10", "--frobnicate"},
  };
  for (const auto& args : cases) {
    Result r = Order(args);
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: booklet order"), std::string::npos);
  }
}

}  // namespace
