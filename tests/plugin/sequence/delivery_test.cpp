// Delivering a sequence (src/sequence/delivery.cpp) at the width of the
// Print dialog's 'Page Ranges' field: 40 characters go whole, 41 go as
// batches, however the pairs are ordered.
#include "sequence/delivery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "booklet_settings.h"
#include "standin_document.h"
#include "standin_fixture.h"
#include "standin_win32.h"

namespace {

using Delivery = FreshStandins;

TEST_F(Delivery, GoesWholeUpTo40CharactersAndInBatchesFrom41) {
  struct Case {
    int16_t pages, blank, pass, backwards;
    std::vector<std::string> batches;  // one: whole, when batchesPending is 0
    int16_t batchesPending;
  };
  const Case cases[] = {
      /* pages blank pass backwards batches batchesPending */
      {29, 1, DuplexFirstPass, 0, {"1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15"}, 0},
      {29, 1, DuplexFirstPass, 1, {"18,15,20,13,22,11,24,9,26,7,28,5,1,3,1,1"}, 0},
      {30, 1, DuplexFirstPass, 0, {"1,1,30,3,28,5,26,7,24,9,22,11,20,13,18,15"}, 1},
      {30, 1, DuplexFirstPass, 1, {"18,15,20,13,22,11,24,9,26,7,28,5,30,3,1,1"}, 1},
      {30, 1, DuplexSecondPass, 0, {"2,1,4,29,6,27,8,25,10,23,12,21,14,19", "16,17"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, blank " << c.blank << ", pass " << c.pass
                                    << (c.backwards ? ", backwards" : ""));
    standin::SetPages(c.pages);
    standin::SetClipboardText("another program's text");
    BookletSettings settings{};
    settings.pageCount = c.pages;
    settings.blankPage = c.blank;
    settings.passMode = c.pass;
    settings.pairBackwards = c.backwards;
    settings.needsBlank = 1;
    settings.batchesPending = 1 - c.batchesPending;  // whatever was pending before
    ASSERT_EQ(BuildSequence(settings), 1);
    EXPECT_EQ(settings.batchesPending, c.batchesPending);
    std::string clipboard;
    ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
    EXPECT_EQ(clipboard, c.batches.front());
    if (c.batchesPending == 0) continue;
    EXPECT_EQ(settings.currentBatch, 0);
    ASSERT_EQ(settings.batchCount, static_cast<int16_t>(c.batches.size()));
    for (size_t i = 0; i < c.batches.size(); ++i) EXPECT_EQ(settings.batches[i], c.batches[i]);
  }
}

}  // namespace
