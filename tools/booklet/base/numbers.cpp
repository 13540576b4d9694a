/*
 * Parses the whole text as an int or a double within inclusive bounds, and returns nothing for
 * leftover characters, a parse error or a value out of range.
 */
#include "base/numbers.h"

#include <charconv>

std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars takes no leading plus or space, so "+5" and " 5" fail, as "5x" does; a value too
  // large for int sets ec.
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ParseDecimal(const std::string& text, double low, double high) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A NaN is in no range.
  if (text.empty() || ec != std::errc() || ptr != end || !(value >= low && value <= high)) {
    return std::nullopt;
  }
  return value;
}
