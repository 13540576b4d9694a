// Blank pages: telling whether a page is blank, finding the first one, and
// appending one at the end of the document.
//
// A page is blank when it holds no content of its own and no page-attached
// text or graphics range reaches it. A range reaches page p when it starts
// at or before p and ends at or after p, or has end 0 (through the last
// page). A text range whose hidden flag is set reaches no page.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

// Returns true when page `page` is blank; false when it is not, or when its
// page record cannot be loaded (a page beyond the last, for one).
bool IsPageBlank(int16_t page);

// Returns the first blank page among pages 1 to settings.pageCount, 0 when
// there is none. With a page count of 0 or less the host is not asked.
int16_t FindFirstBlankPage(const BookletSettings& settings);

// Appends a blank page after page `last`, the current last page: a copy of
// page `last`'s record that holds no content, with every visible text and
// graphics range that would reach the new page ending at `last` instead.
// Then tells the host that pages changed after `last`. Returns true when the
// page was appended; false, with the document unchanged, when page `last`
// cannot be loaded or the new page cannot be stored, and false for a `last`
// of 32767, after which no page number is left. A range that cannot be stored
// keeps its old end and does not stop the append. The caller raises its
// page count.
bool AppendBlankPage(int16_t last);
