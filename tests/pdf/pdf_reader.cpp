/*
 * Runs poppler's pdfinfo, pdftotext and pdftoppm through the shell and turns what they print into
 * pages, words and grey pictures. Each program runs through ForEachLine, which hands every output
 * line to a callback, sends the error output to a file of its own and throws when the program
 * fails. ReadText first builds the page list from pdfinfo and then fills it with pdftotext's
 * words, so both programs must count the same pages. ReadAsSide works only on those words, pairing
 * each page number's top and foot words, and Draw reads the PGM pictures that pdftoppm leaves in a
 * folder.
 */
#include "pdf_reader.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace reader {

namespace {

// The value of attribute `name` in an element's text, as a number.
double Attribute(const std::string& line, const std::string& name) {
  // The search takes in the leading space and the `="`, so a name that ends another name does not
  // match. The value starts name.size() + 3 characters on, past the space, the `=` and the quote,
  // and strtod stops at the closing quote.
  size_t at = line.find(" " + name + "=\"");
  if (at == std::string::npos) throw std::runtime_error("pdftotext gave no " + name + ": " + line);
  return std::strtod(line.c_str() + at + name.size() + 3, nullptr);
}

std::string Unescaped(const std::string& text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}};
  std::string plain = text;
  for (const auto& [entity, character] : kEntities) {
    // A replacement holds no '&', so searching again from `at` cannot find a character it has just
    // made.
    for (size_t at = plain.find(entity); at != std::string::npos; at = plain.find(entity, at)) {
      plain.replace(at, std::string(entity).size(), character);
    }
  }
  // Last, so that "&amp;lt;" stays "&lt;".
  for (size_t at = plain.find("&amp;"); at != std::string::npos; at = plain.find("&amp;", at + 1)) {
    plain.replace(at, 5, "&");
  }
  return plain;
}

// Each quote inside becomes '\'' (close, an escaped quote, reopen), so the shell reads "it's" from
// 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The deleter lets unique_ptr close the pipe with pclose, not fclose, when a callback throws.
struct Closer {
  void operator()(FILE* file) const {
    if (file) pclose(file);
  }
};

// The number after `letter` in a word such as "N17"; 0 when it is not one.
int Numbered(const std::string& text, char letter) {
  // A leading zero gives 0, so "N07" and "N0" are not page numbers; "N17" gives 17.
  if (text.size() < 2 || text[0] != letter || text[1] == '0') return 0;
  int number = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    // The limit is checked before each multiply, so the number never passes 1000009 and cannot
    // overflow an int.
    if (text[i] < '0' || text[i] > '9' || number > 100000) return 0;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

// Runs the command and hands each line of its output to `take`. Throws when
// the command fails.
void ForEachLine(const std::string& command, const std::function<void(const std::string&)>& take) {
  // Its messages go to a file of their own, and then to the test's standard
  // error, less pdftotext's word that a page has no text.
  std::string messages = (std::filesystem::temp_directory_path() / "pdf_reader_XXXXXX").string();
  // mkstemp fills in the XXXXXX and makes the file; it is closed at once so the shell's
  // redirection can write to it by name.
  int file = mkstemp(messages.data());
  if (file < 0) throw std::runtime_error("cannot make a file for the messages of " + command);
  close(file);
  std::unique_ptr<FILE, Closer> pipe(popen((command + " 2>" + Quoted(messages)).c_str(), "r"));
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string line;
  char buffer[4096];
  // fgets gives at most 4095 characters at a time, so a longer line arrives in pieces that are
  // joined until its newline. A last line without a newline is never handed on.
  while (std::fgets(buffer, sizeof buffer, pipe.get())) {
    line += buffer;
    if (line.back() != '\n') continue;
    line.pop_back();
    take(line);
    line.clear();
  }
  // The pipe is released first so that the Closer does not close it a second time; the status is a
  // wait status.
  int status = pclose(pipe.release());
  std::ifstream said(messages);
  std::string told;
  while (std::getline(said, line)) {
    if (line != "no word list") told += line + "\n";
  }
  std::filesystem::remove(messages);
  // The messages are printed whether or not the command fails.
  std::cerr << told;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(command + " failed with status " + std::to_string(status) + ":\n" +
                             told);
  }
}

Word ParseWord(const std::string& line) {
  // The text lies between the end of the opening tag and the last "</word>"; any '>' in the text
  // itself comes escaped.
  size_t open = line.find('>');
  size_t close = line.rfind("</word>");
  if (open == std::string::npos || close == std::string::npos || close < open) {
    throw std::runtime_error("pdftotext gave a word that this reader cannot read: " + line);
  }
  return {Unescaped(line.substr(open + 1, close - open - 1)), Attribute(line, "xMin"),
          Attribute(line, "yMin"), Attribute(line, "xMax"), Attribute(line, "yMax")};
}

// The middles are used because a top word and a foot word differ in width.
double MiddleX(const Word& word) { return (word.xMin + word.xMax) / 2; }
double MiddleY(const Word& word) { return (word.yMin + word.yMax) / 2; }

}  // namespace

std::vector<TextPage> ReadText(const std::filesystem::path& pdf) {
  // Each page's size, /Rotate, MediaBox and TrimBox; pdfinfo stops at the
  // last page.
  std::vector<TextPage> pages;
  ForEachLine("pdfinfo -box -f 1 -l 1000000 " + Quoted(pdf.string()), [&](const std::string& line) {
    int number = 0;
    double a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &number, &a, &b) == 3) {
      // Resizing to the page number appends each page as its size line comes, so the size line
      // must precede its other lines.
      pages.resize(static_cast<size_t>(number));
      pages.back().width = a;
      pages.back().height = b;
    } else if (std::sscanf(line.c_str(), "Page %d rot: %lf", &number, &a) == 2 &&
               number == static_cast<int>(pages.size())) {
      // A /Rotate of 90 or 270 swaps the width and height, giving the size as a viewer shows it.
      pages.back().rotate = static_cast<int>(a);
      if (pages.back().rotate % 180 != 0) std::swap(pages.back().width, pages.back().height);
    } else if (char name[16]; std::sscanf(line.c_str(), "Page %d %15[A-Za-z]: %lf %lf %lf %lf",
                                          &number, name, &a, &b, &c, &d) == 6 &&
                              number >= 1 && number <= static_cast<int>(pages.size())) {
      TextPage& described = pages[static_cast<size_t>(number - 1)];
      double* box = std::string(name) == "MediaBox"  ? described.mediaBox
                    : std::string(name) == "TrimBox" ? described.trimBox
                                                     : nullptr;
      // Other boxes, such as CropBox, are matched but kept nowhere.
      if (box) box[0] = a, box[1] = b, box[2] = c, box[3] = d;
    }
  });
  size_t page = 0;
  ForEachLine("pdftotext -q -bbox -cropbox " + Quoted(pdf.string()) + " -",
              [&](const std::string& line) {
                // pdftotext indents its tags, and blank lines are skipped.
                size_t start = line.find_first_not_of(' ');
                if (start == std::string::npos) return;
                if (line.compare(start, 6, "<page ") == 0) {
                  // Each page tag moves on one page; words before the first one are dropped by the
                  // page > 0 test.
                  if (++page > pages.size()) {
                    throw std::runtime_error("pdftotext read more pages than pdfinfo");
                  }
                } else if (line.compare(start, 6, "<word ") == 0 && page > 0) {
                  pages[page - 1].words.push_back(ParseWord(line));
                }
              });
  if (page != pages.size()) throw std::runtime_error("pdftotext read fewer pages than pdfinfo");
  return pages;
}

std::optional<Word> FindWord(const TextPage& page, const std::string& text) {
  std::optional<Word> found;
  for (const Word& word : page.words) {
    if (word.text != text) continue;
    // A second match gives nothing, so a duplicated word never counts as found.
    if (found) return std::nullopt;
    found = word;
  }
  return found;
}

ReadSide ReadAsSide(const TextPage& page) {
  ReadSide side;
  // The top and foot words of each page number on this side.
  std::map<int, std::pair<std::vector<Word>, std::vector<Word>>> pages;
  for (const Word& word : page.words) {
    // The map is ordered, so pages are checked from the lowest number up, and a clash names the
    // lower page first.
    if (int number = Numbered(word.text, 'N')) pages[number].first.push_back(word);
    if (int number = Numbered(word.text, 'F')) pages[number].second.push_back(word);
  }
  for (const auto& [number, words] : pages) {
    const std::string name = "page " + std::to_string(number);
    const auto& [tops, foots] = words;
    if (tops.size() != 1 || foots.size() != 1) {
      side.problems.push_back(name + " has " + std::to_string(tops.size()) + " top and " +
                              std::to_string(foots.size()) + " foot words");
      continue;
    }
    const Word& top = tops[0];
    const Word& foot = foots[0];
    // Upright or upside down: the top straight above or below the foot.
    double across = MiddleX(top) - MiddleX(foot);
    // Example: a top word at y 100 over a foot word at y 700 with the same x gives down 600, so it
    // is upright; swapped, down is -600 and it is upside down.
    double down = MiddleY(foot) - MiddleY(top);
    // When the two words lie at least as far apart across as down, the page is read as lying on
    // its side.
    if (std::fabs(across) >= std::fabs(down)) {
      side.problems.push_back(name + " stands on its side");
      continue;
    }
    // A middle exactly at width / 2 falls in neither half.
    bool left = MiddleX(top) < page.width / 2 && MiddleX(foot) < page.width / 2;
    bool right = MiddleX(top) > page.width / 2 && MiddleX(foot) > page.width / 2;
    if (!left && !right) {
      side.problems.push_back(name + " lies across the fold");
      continue;
    }
    Placed& half = left ? side.left : side.right;
    // The first page found in a half keeps it; a later page there is only reported.
    if (half.number != 0) {
      side.problems.push_back("pages " + std::to_string(half.number) + " and " +
                              std::to_string(number) + " in the " + (left ? "left" : "right") +
                              " half");
      continue;
    }
    half = Placed{number, down < 0};
  }
  return side;
}

std::vector<Picture> Draw(const std::filesystem::path& pdf, const std::filesystem::path& folder) {
  const std::filesystem::path drawn = folder / "drawn";
  // Old pictures are removed so that only this run's files are listed.
  std::filesystem::remove_all(drawn);
  std::filesystem::create_directories(drawn);
  ForEachLine("pdftoppm -gray -r 72 " + Quoted(pdf.string()) + " " + Quoted((drawn / "p").string()),
              [](const std::string&) {});
  // pdftoppm numbers the pictures p-1.pgm, p-01.pgm, ... as the page count
  // needs: in name order they are in page order.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(drawn))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Picture> pictures;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int depth = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> depth;
    in.get();
    if (magic != "P5" || depth != 255 || picture.width <= 0 || picture.height <= 0) {
      throw std::runtime_error("pdftoppm drew " + file.string() + " as this reader cannot read");
    }
    // The width is widened to size_t before the multiply, so a large picture does not overflow an
    // int.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    in.read(reinterpret_cast<char*>(picture.pixels.data()),
            static_cast<std::streamsize>(picture.pixels.size()));
    if (!in) throw std::runtime_error("pdftoppm drew " + file.string() + " short");
    pictures.push_back(std::move(picture));
  }
  std::filesystem::remove_all(drawn);
  return pictures;
}

}  // namespace reader
