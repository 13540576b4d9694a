// guide_pictures DIR: writes the pictures of the users' guide into DIR.
// guide_pictures --check DIR: exits 1, naming each file, when the pictures in
// DIR are not the ones the printer model draws now (a file that differs, one
// that is missing, or an SVG that no picture is any more).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pictures.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] = "usage: guide_pictures [--check] DIR";

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Write(const fs::path& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  for (const guide::Picture& picture : guide::Pictures()) {
    std::ofstream out(dir / picture.file, std::ios::binary);
    out << picture.svg;
    out.close();
    if (!out) {
      std::cerr << "guide_pictures: cannot write " << (dir / picture.file).string() << "\n";
      return 2;
    }
    std::cout << (dir / picture.file).string() << "\n";
  }
  return 0;
}

int Check(const fs::path& dir) {
  std::vector<std::string> stale;
  std::set<std::string> made;
  for (const guide::Picture& picture : guide::Pictures()) {
    made.insert(picture.file);
    fs::path file = dir / picture.file;
    if (!fs::is_regular_file(file)) {
      stale.push_back(file.string() + " is missing");
    } else if (ReadFile(file) != picture.svg) {
      stale.push_back(file.string() + " is not what the printer model draws now");
    }
  }
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (entry.path().extension() == ".svg" && !made.count(entry.path().filename().string())) {
      stale.push_back(entry.path().string() + " is no picture of the guide any more");
    }
  }
  if (error) {
    std::cerr << "guide_pictures: cannot read " << dir.string() << ": " << error.message() << "\n";
    return 2;
  }
  for (const std::string& line : stale) std::cerr << "guide_pictures: " << line << "\n";
  if (stale.empty()) return 0;
  std::cerr << "guide_pictures: draw them again from the top of the repository with\n"
               "  cmake --build --preset native --target guide_pictures &&\n"
               "  build/native/bin/guide_pictures docs/pictures\n"
               "and commit them\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] != "--check" && args[0].rfind("-", 0) != 0) {
    return Write(args[0]);
  }
  if (args.size() == 2 && args[0] == "--check") return Check(args[1]);
  std::cerr << kUsage << "\n";
  return 2;
}
