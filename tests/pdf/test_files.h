// Files as the booklet PDF's tests handle them: their bytes, a folder's
// contents, and the programs run on them (qpdf, poppler's tools).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace test_files {

inline std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every file below the folder, with its bytes.
inline std::set<std::pair<std::string, std::string>> Contents(const std::filesystem::path& folder) {
  std::set<std::pair<std::string, std::string>> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    contents.insert({entry.path().lexically_relative(folder).string(),
                     entry.is_regular_file() ? Bytes(entry.path()) : "(folder)"});
  }
  return contents;
}

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command; returns its exit status (-1 when it did not exit)
// and, in `output`, what it printed on standard output (and on standard
// error, with `withErrors`).
inline int Run(const std::string& command, std::string* output, bool withErrors = true) {
  FILE* pipe = popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, read);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns what poppler's pdfinfo says is the file's page count, or -1 when
// it cannot read the file.
inline int ViewerPageCount(const std::filesystem::path& file) {
  std::string info;
  if (Run("pdfinfo " + Quoted(file.string()), &info, false) != 0) return -1;
  size_t at = info.find("\nPages:");
  if (at == std::string::npos) return -1;
  return std::stoi(info.substr(at + 7));
}

}  // namespace test_files
