// The pictures of the users' guide (docs/printing.md), drawn as SVG from the
// printer model: what each sheet shows, and which way up, is what
// paper::Seen says of a pile that the model printed, turned and folded.
#pragma once

#include <string>
#include <vector>

namespace guide {

struct Picture {
  std::string file;  // its name in docs/pictures/
  std::string svg;   // the whole file
};

// Returns every picture of the guide, in name order. The same model gives the
// same bytes: no dates, no paths, nothing from the machine.
std::vector<Picture> Pictures();

}  // namespace guide
