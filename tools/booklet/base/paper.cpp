#include "base/paper.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// A dimension of WIDTHxHEIGHT, and of any named paper: a number of
// millimetres above 0 and at most this.
constexpr double kLargestPaperMm = 5000;

// CUPS's sizes are in hundredths of a millimetre.
constexpr double kPointsPerHundredth = kPointsPerMm / 100;

std::optional<double> Millimetres(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !(value > 0 && value <= kLargestPaperMm)) {
    return std::nullopt;
  }
  return value;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Returns the entry of CUPS's table that `name` names in any case; nothing
// for a name it does not know.
const pwg_media_t* MediaEntry(const std::string& name) {
  std::string lower = Lower(name);
  // PWG names are lower case, and so are the legacy ones (a4, tabloid).
  if (const pwg_media_t* media = pwgMediaForPWG(lower.c_str())) return media;
  if (const pwg_media_t* media = pwgMediaForLegacy(lower.c_str())) return media;
  // PPD names are capitalised (Letter, Legal), or upper case (A4, B5); a
  // PPD name of the user's own size ("200x300mm") the PPD table reads too.
  std::string capitalised = lower;
  capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
  std::string upper = lower;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& ppd : {name, capitalised, upper}) {
    if (const pwg_media_t* media = pwgMediaForPPD(ppd.c_str())) return media;
  }
  return nullptr;
}

int Hundredths(double points) {
  return static_cast<int>(std::lround(points / kPointsPerHundredth));
}

}  // namespace

std::optional<Paper> NamedPaper(const std::string& name) {
  if (name.empty()) return std::nullopt;
  size_t x = Lower(name).find('x');
  if (x != std::string::npos) {
    std::optional<double> width = Millimetres(name.substr(0, x));
    std::optional<double> height = Millimetres(name.substr(x + 1));
    if (width && height) return PaperOfSize({*width * kPointsPerMm, *height * kPointsPerMm});
  }
  const pwg_media_t* media = MediaEntry(name);
  if (media == nullptr || media->width <= 0 || media->length <= 0 ||
      media->width > kLargestPaperMm * 100 || media->length > kLargestPaperMm * 100) {
    return std::nullopt;
  }
  return Paper{media->pwg,
               {media->width * kPointsPerHundredth, media->length * kPointsPerHundredth}};
}

Paper PaperOfSize(Size size) {
  int width = Hundredths(std::min(size.width, size.height));
  int length = Hundredths(std::max(size.width, size.height));
  Size upright{std::min(size.width, size.height), std::max(size.width, size.height)};
  if (const pwg_media_t* media = pwgMediaForSize(width, length)) return {media->pwg, upright};
  char name[128];
  pwgFormatSizeName(name, sizeof name, "custom", nullptr, width, length, nullptr);
  return {name, upright};
}

namespace {

// Two sizes in points that a millimetre each way or less tells apart are
// one paper: printers' tables round their sizes to points or hundredths.
constexpr double kSameSizePoints = kPointsPerMm;

Size Upright(Size size) {
  return {std::min(size.width, size.height), std::max(size.width, size.height)};
}

double Distance(Size a, Size b) {
  Size x = Upright(a);
  Size y = Upright(b);
  return std::abs(x.width - y.width) + std::abs(x.height - y.height);
}

}  // namespace

bool SameSheet(Size a, Size b) {
  Size x = Upright(a);
  Size y = Upright(b);
  return std::abs(x.width - y.width) <= kSameSizePoints &&
         std::abs(x.height - y.height) <= kSameSizePoints;
}

std::optional<Paper> OfferedSheet(const PrinterPapers& papers, Size sheet) {
  for (const OfferedPaper& offered : papers.sizes) {
    if (SameSheet(offered.paper.size, sheet)) return offered.paper;
  }
  if (papers.smallestCustom && papers.largestCustom) {
    Size size = Upright(sheet);
    const Size& low = *papers.smallestCustom;
    const Size& high = *papers.largestCustom;
    if (size.width >= low.width - kSameSizePoints && size.width <= high.width + kSameSizePoints &&
        size.height >= low.height - kSameSizePoints &&
        size.height <= high.height + kSameSizePoints) {
      return PaperOfSize(size);
    }
  }
  return std::nullopt;
}

std::vector<OfferedPaper> NearestPapers(const PrinterPapers& papers, Size sheet, size_t count) {
  std::vector<OfferedPaper> nearest = papers.sizes;
  std::stable_sort(nearest.begin(), nearest.end(),
                   [&](const OfferedPaper& a, const OfferedPaper& b) {
                     return Distance(a.paper.size, sheet) < Distance(b.paper.size, sheet);
                   });
  // A paper that the printer lists twice (A4 and A4.Borderless) is named once.
  std::vector<OfferedPaper> distinct;
  for (const OfferedPaper& offered : nearest) {
    bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const OfferedPaper& known) {
      return SameSheet(known.paper.size, offered.paper.size);
    });
    if (!seen && distinct.size() < count) distinct.push_back(offered);
  }
  return distinct;
}

std::optional<Paper> PrinterPaperNamed(const PrinterPapers& papers, const std::string& name) {
  std::string wanted = Lower(name);
  for (const OfferedPaper& offered : papers.sizes) {
    if (Lower(offered.name) == wanted || Lower(offered.paper.media) == wanted) return offered.paper;
  }
  return std::nullopt;
}

std::string PaperWords(const OfferedPaper& paper) {
  std::string size = SizeInMm(paper.paper.size);
  return paper.name.empty() ? size : paper.name + " (" + size + ")";
}

std::string ShortPaperName(const std::string& media) {
  const pwg_media_t* entry = pwgMediaForPWG(media.c_str());
  if (entry == nullptr || entry->ppd == nullptr || media.rfind("custom_", 0) == 0) return "";
  return entry->ppd;
}
