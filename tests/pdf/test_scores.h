// The scores that the booklet PDF's tests make into booklets, and the
// running of `booklet pdf` and of the programs that check what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "booklet_run.h"
#include "score_maker.h"

namespace scores {

// A4 pages, letter pages, pages of five sizes (A4, letter, A5, A3 lying
// landscape, A4 lying landscape) in turn, pages turned by /Rotate 90, 180
// and 270 (and not), some of them lying landscape, pages with a crop box
// smaller than their MediaBox, and pages with a trim box: `count` of them.
std::vector<PageShape> A4Pages(int count);
std::vector<PageShape> LetterPages(int count);
std::vector<PageShape> MixedSizes(int count);
std::vector<PageShape> TurnedPages(int count);
std::vector<PageShape> CroppedPages(int count);
std::vector<PageShape> TrimmedPages(int count);

// Returns the piece for piano of tests/pdf/engraved_score.ly as LilyPond
// engraves it: each page prints "N3" at its top and "F3" at its foot. It is
// engraved once for each version of the file, below `work`, and kept there;
// tests that ask at the same time wait for one engraving. Throws when
// LilyPond fails.
std::filesystem::path EngravedScore(const std::filesystem::path& work);

}  // namespace scores


// Returns what `qpdf --check FILE` says when it finds anything wrong with
// the file (a warning as well as an error), or "" when it finds nothing.
std::string QpdfCheck(const std::filesystem::path& file);
