// What comes out of the printer: a model of printing a page list as one
// print job, two pages to a side. In a single pass the printer prints both
// sides of a sheet in the same job; in a duplex pass each sheet takes one
// side. A job always starts on a fresh sheet, so printing a sequence batch
// by batch gives the same sheets as printing it whole only when no batch
// ends halfway through a side (or, in a single pass, a sheet).
#pragma once

#include <string>
#include <vector>

namespace printing {

// The numbers of a sequence text, in order; none for an empty text.
inline std::vector<std::string> Numbers(const std::string& text) {
  std::vector<std::string> numbers;
  if (text.empty()) return numbers;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    numbers.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return numbers;
    start = comma + 1;
  }
}

// The sheets that one job of these pages gives, each written "a,b" for one
// printed side or "a,b/c,d" for a front and a back; a place the job left
// empty shows as "_".
inline std::vector<std::string> PrintJob(const std::vector<std::string>& pages, bool bothSides) {
  std::vector<std::string> sides;
  for (size_t i = 0; i < pages.size(); i += 2) {
    sides.push_back(pages[i] + "," + (i + 1 < pages.size() ? pages[i + 1] : "_"));
  }
  if (!bothSides) return sides;
  std::vector<std::string> sheets;
  for (size_t i = 0; i < sides.size(); i += 2) {
    sheets.push_back(sides[i] + "/" + (i + 1 < sides.size() ? sides[i + 1] : "_,_"));
  }
  return sheets;
}

// The sheets of printing each batch as a job of its own, one after another.
// A batch holds at least one number, so an empty one is one empty number.
inline std::vector<std::string> PrintBatches(const std::vector<std::string>& batches,
                                             bool bothSides) {
  std::vector<std::string> sheets;
  for (const std::string& batch : batches) {
    std::vector<std::string> numbers =
        batch.empty() ? std::vector<std::string>{""} : Numbers(batch);
    for (std::string& sheet : PrintJob(numbers, bothSides)) sheets.push_back(sheet);
  }
  return sheets;
}

}  // namespace printing
